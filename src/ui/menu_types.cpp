#include "ui/menu_types.h"

#include "platform/reflect/type_registry.h"
#include "ui/ActivateOptions.h"
#include "ui/AppQuit.h"
#include "ui/Button_closeTab.h"
#include "ui/Button_menu_activation.h"
#include "ui/Button_settings_activation.h"
#include "ui/GoToScene.h"
#include "ui/ItemsList_next.h"
#include "ui/Loader_map.h"
#include "ui/Localization_scene01.h"
#include "ui/MenuManager.h"
#include "ui/SelectTable_Manag.h"
#include "ui/Switch_Explosion.h"
#include "ui/Switch_Push.h"
#include "ui/Switch_Sound.h"
#include "ui/backToMainMenu.h"
#include "ui/component_Tip.h"
#include "ui/lg_SetUpDefaultLang.h"
#include "ui/lg_changeLang.h"
#include "ui/lg_followTranslator.h"
#include "ui/lg_stringInit.h"
#include "ui/lg_textTable.h"
#include "ui/loadMainMenuFromIntro.h"
#include "ui/local_scSettings.h"
#include "ui/openURL_privacy.h"
#include "ui/pauseGame.h"
#include "ui/sc00_skipIntro.h"
#include "ui/test_Awake.h"
#include "ui/test_Awake_toggle.h"
#include "ui/text_table.h"
#include "ui/time_control.h"
#include "ui/ui_GameMode_switch.h"
#include "ui/ui_Items_lister.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_click_sound.h"
#include "ui/ui_gamemode_hideable.h"
#include "ui/ui_grab_button.h"
#include "ui/ui_hud_toggle.h"
#include "ui/ui_input_hint.h"
#include "ui/ui_item_button.h"
#include "ui/ui_item_grid.h"
#include "ui/ui_loadProgress.h"
#include "ui/ui_mapEntry.h"
#include "ui/ui_previewPicture.h"
#include "ui/ui_save_slot.h"
#include "ui/ui_save_slots.h"
#include "ui/ui_selection_label.h"
#include "ui/ui_spawn_menu.h"
#include "ui/ui_tab_button.h"
#include "ui/ui_view_mode.h"
#include "ui/zaplatka_timescale0.h"

namespace sb {

void registerMenuTypes() {
    auto& r = TypeRegistry::instance();
    // The scene flow: intro, main menu, map loading, settings, pause and languages.
    r.add<loadMainMenuFromIntro>("loadMainMenuFromIntro");
    r.add<sc00_skipIntro>("sc00_skipIntro");
    r.add<MenuManager>("MenuManager");
    r.add<Loader_map>("Loader_map");
    r.add<ui_loadProgress>("ui_loadProgress");
    r.add<ui_mapEntry>("ui_mapEntry");
    r.add<ui_previewPicture>("ui_previewPicture");
    r.add<GoToScene>("GoToScene");
    r.add<AppQuit>("AppQuit");
    r.add<openURL_privacy>("openURL_privacy");
    r.add<backToMainMenu>("backToMainMenu");
    r.add<Button_settings_activation>("Button_settings_activation");
    r.add<Button_closeTab>("Button_closeTab");
    r.add<ActivateOptions>("ActivateOptions");
    r.add<pauseGame>("pauseGame");
    r.add<zaplatka_timescale0>("zaplatka_timescale0");
    r.add<test_Awake>("test_Awake");
    r.add<test_Awake_part2>("test_Awake_part2");
    r.add<Switch_Push>("Switch_Push");
    r.add<Switch_Explosion>("Switch_Explosion");
    r.add<Switch_Sound>("Switch_Sound");
    r.add<Localization_scene01>("Localization_scene01");
    r.add<lg_stringInit>("lg_stringInit");
    r.add<lg_textTable>("lg_textTable");
    registerTextTableLoader();
    r.add<ui_input_hint>("ui_input_hint");
    r.add<lg_changeLang>("lg_changeLang");
    r.add<lg_SetUpDefaultLang>("lg_SetUpDefaultLang");
    r.add<lg_followTranslator>("lg_followTranslator");
    // The spawn menu and the map's own controls.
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
    r.add<ui_grab_button>("ui_grab_button");
    r.add<ui_tab_button>("ui_tab_button");
    r.add<ui_item_grid>("ui_item_grid");
    r.add<ui_selection_label>("ui_selection_label");
    r.add<ui_view_mode>("ui_view_mode");
    r.add<ui_hud_toggle>("ui_hud_toggle");
    r.add<ui_click_sound>("ui_click_sound");
    r.add<time_control>("time_control");
    r.add<ui_save_slots>("ui_save_slots");
    r.add<ui_save_slot>("ui_save_slot");
}

}  // namespace sb
