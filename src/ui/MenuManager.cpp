/*
 * Switches between four lists of entities by hiding three of them and then showing the fourth.
 * Each row of the table in Open_Menu names the lists in the order they are handled, and showAll
 * passes the wanted state to every entity of a list.
 */
#include "ui/MenuManager.h"

#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

namespace {

void showAll(const std::vector<Ref<Entity>>& screen, bool shown) {
    for (const auto& e : screen)
        setPanelShown(e.get(), shown);
}

}  // namespace

void MenuManager::reflect(TypeBuilder<MenuManager>& t) {
    t.field("menu_main", &MenuManager::menu_main)
        .field("menu_about", &MenuManager::menu_about)
        .field("menu_settings", &MenuManager::menu_settings)
        .field("menu_selectMap", &MenuManager::menu_selectMap)
        .operation("Open_Menu", &MenuManager::Open_Menu);
}

void MenuManager::Open_Menu(int index) {
    // The chosen screen comes last, so an entity shared with another screen stays shown.
    const std::vector<Ref<Entity>>* order[4][4] = {
        {&menu_about, &menu_settings, &menu_selectMap, &menu_main},
        {&menu_main, &menu_settings, &menu_selectMap, &menu_about},
        {&menu_about, &menu_main, &menu_selectMap, &menu_settings},
        {&menu_about, &menu_main, &menu_settings, &menu_selectMap},
    };
    // Must stay ahead of the table lookups, which would otherwise read outside the four rows.
    if (index < 0 || index > 3) return;
    // Columns 0 to 2 are hidden and column 3 is shown: index 2 hides about, main and map
    // selection, then shows settings.
    for (int i = 0; i < 3; ++i)
        showAll(*order[index][i], false);
    showAll(*order[index][3], true);
}

}  // namespace sb
