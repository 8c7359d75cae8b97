#include "ui/ui_tabButton.h"

#include "platform/scene/entity.h"
#include "platform/ui/image.h"
#include "ui/Button_menu_activation.h"
#include "ui/ui_category_lister.h"

namespace sb {

void ui_tabButton::reflect(TypeBuilder<ui_tabButton>& t) {
    using T = ui_tabButton;
    t.field("lister", &T::lister)
        .field("table", &T::table)
        .field("index", &T::index)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

void ui_tabButton::Choose() {
    // A tab only turns the menu's pages: the armed item stays armed until another entry is
    // picked, so a look at another tab does not cost the player the choice.
    if (Button_menu_activation* t = table.get()) t->SelectPlane_ReActNum(index);
    if (ui_category_lister* l = lister.get()) l->cat_switch(index);
}

bool ui_tabButton::isShown() const {
    if (const ui_category_lister* l = lister.get()) return l->cat_current == index;
    const Button_menu_activation* t = table.get();
    const local_scSettings* memory = t ? t->localSet.get() : nullptr;
    return memory && memory->vkladkaNum == index;
}

void ui_tabButton::lateUpdate() {
    if (auto* image = getComponent<Image>()) image->color = isShown() ? selectedColor : normalColor;
}

}  // namespace sb
