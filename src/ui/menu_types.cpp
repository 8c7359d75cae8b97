#include "ui/menu_types.h"

#include "platform/reflect/type_registry.h"
#include "ui/Button_menu_activation.h"
#include "ui/ItemsList_next.h"
#include "ui/SelectTable_Manag.h"
#include "ui/component_Tip.h"
#include "ui/local_scSettings.h"
#include "ui/time_control.h"
#include "ui/ui_GameMode_switch.h"
#include "ui/ui_Items_lister.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_click_sound.h"
#include "ui/ui_gamemode_hideable.h"
#include "ui/ui_item_button.h"
#include "ui/ui_item_grid.h"
#include "ui/ui_selection_label.h"
#include "ui/ui_spawn_menu.h"
#include "ui/ui_tab_button.h"
#include "ui/ui_view_mode.h"

namespace sb {

void registerMenuTypes() {
    auto& r = TypeRegistry::instance();
    r.add<ui_GameMode_switch>("ui_GameMode_switch");
    r.add<ui_gamemode_hideable>("ui_gamemode_hideable");
    r.add<ui_spawn_menu>("ui_spawn_menu");
    r.add<ui_category_lister>("ui_category_lister");
    r.add<ui_Items_lister>("ui_Items_lister");
    r.add<local_scSettings>("local_scSettings");
    r.add<Button_menu_activation>("Button_menu_activation");
    r.add<ItemsList_next>("ItemsList_next");
    r.add<component_Tip>("component_Tip");
    r.add<SelectTable_Manag>("SelectTable_Manag");
    r.add<ui_item_button>("ui_item_button");
    r.add<ui_tab_button>("ui_tab_button");
    r.add<ui_item_grid>("ui_item_grid");
    r.add<ui_selection_label>("ui_selection_label");
    r.add<ui_view_mode>("ui_view_mode");
    r.add<ui_click_sound>("ui_click_sound");
    r.add<time_control>("time_control");
}

}  // namespace sb
