/*
 * Adds the menu and map interface components to the shared TypeRegistry, each under a name string,
 * and registers the loader for text tables along the way. The first group serves the scene flow
 * and the languages, the second the spawn menu and the controls inside a map. The function holds
 * no logic of its own; what a type exposes comes from its own reflect.
 */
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
#include "ui/ui_GameMode_switch.h"
#include "ui/ui_Items_lister.h"
#include "ui/ui_category_lister.h"
#include "ui/ui_clickSound.h"
#include "ui/ui_gamemode_hideable.h"
#include "ui/ui_grabButton.h"
#include "ui/ui_hudToggle.h"
#include "ui/ui_inputHint.h"
#include "ui/ui_itemButton.h"
#include "ui/ui_itemGrid.h"
#include "ui/ui_loadProgress.h"
#include "ui/ui_mapEntry.h"
#include "ui/ui_previewPicture.h"
#include "ui/ui_saveSlot.h"
#include "ui/ui_saveSlots.h"
#include "ui/ui_selectionLabel.h"
#include "ui/ui_spawn_menu.h"
#include "ui/ui_tabButton.h"
#include "ui/ui_timeControl.h"
#include "ui/ui_viewMode.h"
#include "ui/zaplatka_timescale0.h"

namespace sb {

void registerMenuTypes() {
    // A reference to the one shared registry; binding it by value would fill a copy instead.
    auto& r = TypeRegistry::instance();
    // The scene flow: intro, main menu, map loading, settings, pause and languages.
    r.add<loadMainMenuFromIntro>("loadMainMenuFromIntro");
    r.add<sc00_skipIntro>("sc00_skipIntro");
    // Each string spells its class name exactly. The compiler does not compare the two, so after
    // renaming a class, decide on the string separately: lookups by name depend on it.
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
    // The three settings rows each expose an operation called Initialize_values, so that name
    // identifies an operation only together with its type.
    r.add<Switch_Push>("Switch_Push");
    r.add<Switch_Explosion>("Switch_Explosion");
    r.add<Switch_Sound>("Switch_Sound");
    // The main menu's own text mechanism, indexed by Translator; the lg_ types use the separate
    // index in lg_currentLang.
    r.add<Localization_scene01>("Localization_scene01");
    r.add<lg_stringInit>("lg_stringInit");
    r.add<lg_textTable>("lg_textTable");
    // Not a component: this call stands beside lg_textTable because that component's table field
    // is a TextTable asset.
    registerTextTableLoader();
    r.add<ui_inputHint>("ui_inputHint");
    r.add<lg_changeLang>("lg_changeLang");
    // Its place after the label types is not the order of starting: its reflect asks for -100 and
    // that of lg_textTable for -90, so the language is set before texts are shown.
    r.add<lg_SetUpDefaultLang>("lg_SetUpDefaultLang");
    // Holds a reference to a lg_changeLang, so a scene that uses it needs both types.
    r.add<lg_followTranslator>("lg_followTranslator");
    // The spawn menu and the map's own controls.
    r.add<ui_GameMode_switch>("ui_GameMode_switch");
    r.add<ui_gamemode_hideable>("ui_gamemode_hideable");
    r.add<ui_spawn_menu>("ui_spawn_menu");
    r.add<ui_category_lister>("ui_category_lister");
    r.add<ui_Items_lister>("ui_Items_lister");
    // A plain data holder: its reflected field is the number of the open tab.
    r.add<local_scSettings>("local_scSettings");
    r.add<Button_menu_activation>("Button_menu_activation");
    r.add<ItemsList_next>("ItemsList_next");
    r.add<component_Tip>("component_Tip");
    // A bare marker without fields; a new component for this part of the menu needs its own
    // include above and its own line here.
    r.add<SelectTable_Manag>("SelectTable_Manag");
    r.add<ui_itemButton>("ui_itemButton");
    r.add<ui_grabButton>("ui_grabButton");
    r.add<ui_tabButton>("ui_tabButton");
    r.add<ui_itemGrid>("ui_itemGrid");
    r.add<ui_selectionLabel>("ui_selectionLabel");
    r.add<ui_viewMode>("ui_viewMode");
    r.add<ui_hudToggle>("ui_hudToggle");
    r.add<ui_clickSound>("ui_clickSound");
    r.add<ui_timeControl>("ui_timeControl");
    r.add<ui_saveSlots>("ui_saveSlots");
    r.add<ui_saveSlot>("ui_saveSlot");
}

}  // namespace sb
