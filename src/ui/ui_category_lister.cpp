#include "ui/ui_category_lister.h"

#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void ui_category_lister::reflect(TypeBuilder<ui_category_lister>& t) {
    t.field("categories", &ui_category_lister::categories)
        .field("cat_current", &ui_category_lister::cat_current)
        .operation("cat_switch", &ui_category_lister::cat_switch);
}

void ui_category_lister::start() {
    for (auto& c : categories)
        setPanelShown(c.get(), false);
    setPanelShown(entryAt(categories, cat_current, "ui_category_lister.categories"), true);
}

void ui_category_lister::cat_switch(int turnOnThisOne) {
    Entity* next = entryAt(categories, turnOnThisOne, "ui_category_lister.categories");
    if (!next) return;
    setPanelShown(entryAt(categories, cat_current, "ui_category_lister.categories"), false);
    cat_current = turnOnThisOne;
    setPanelShown(next, true);
}

}  // namespace sb
