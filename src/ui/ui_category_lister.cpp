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
    // An index outside the list changes nothing; an entry left empty in the scene is still a
    // category: the old one is hidden and there is nothing to show.
    if (turnOnThisOne < 0 || turnOnThisOne >= static_cast<int>(categories.size())) {
        entryAt(categories, turnOnThisOne, "ui_category_lister.categories");
        return;
    }
    setPanelShown(entryAt(categories, cat_current, "ui_category_lister.categories"), false);
    cat_current = turnOnThisOne;
    setPanelShown(categories[turnOnThisOne].get(), true);
}

}  // namespace sb
