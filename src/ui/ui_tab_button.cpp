/*
 * Switches the menu's category on a tap and recolours the tab every frame from the lister's
 * current index. The tab stores no state of its own about being shown, so it follows a switch made
 * elsewhere too.
 */
#include "ui/ui_tab_button.h"

#include <algorithm>

#include "interaction/itemSpawner_v2.h"
#include "platform/scene/entity.h"
#include "platform/ui/image.h"
#include "ui/Button_menu_activation.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_item_button.h"

namespace sb {

void ui_tab_button::reflect(TypeBuilder<ui_tab_button>& t) {
    using T = ui_tab_button;
    t.field("lister", &T::lister)
        .field("table", &T::table)
        .field("index", &T::index)
        .field("normalColor", &T::normalColor)
        .field("selectedColor", &T::selectedColor)
        .operation("Choose", &T::Choose);
}

void ui_tab_button::Choose() {
    if (Button_menu_activation* t = table.get()) t->SelectPlane_ReActNum(index);
    ui_category_lister* l = lister.get();
    if (!l) return;
    // The page turns before the spawner is looked up, so tabs work in a scene without one.
    l->cat_switch(index);
    itemSpawner_v2* tool = findSpawner(world());
    if (!tool) return;
    bool armedHere = false;
    // An index outside the list or an empty category leaves armedHere false, and the tool is
    // disarmed.
    if (index >= 0 && index < static_cast<int>(l->categories.size()))
        if (Entity* category = l->categories[index].get()) {
            auto entries = category->getComponentsInChildren<ui_item_button>(true);
            armedHere = std::any_of(entries.begin(), entries.end(), [](ui_item_button* b) {
                // Refinements do not count: one that is armed alone does not keep the tool armed.
                return !b->refinesOnly() && b->isArmed();
            });
        }
    if (!armedHere) tool->Apply_ActionID(kNothingArmed);
}

bool ui_tab_button::isShown() const {
    if (const ui_category_lister* l = lister.get()) return l->cat_current == index;
    const Button_menu_activation* t = table.get();
    const local_scSettings* memory = t ? t->localSet.get() : nullptr;
    return memory && memory->vkladkaNum == index;
}

void ui_tab_button::lateUpdate() {
    if (auto* image = getComponent<Image>()) image->color = isShown() ? selectedColor : normalColor;
}

}  // namespace sb
