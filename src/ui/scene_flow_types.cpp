/*
 * Ties component classes to the string names under which the shared type registry holds them. Each
 * name is spelled exactly like its class. The function keeps no state of its own: everything it
 * does lands in the registry.
 */
#include "ui/scene_flow_types.h"

#include "platform/reflect/type_registry.h"
#include "ui/ActivateOptions.h"
#include "ui/AppQuit.h"
#include "ui/Button_closeTab.h"
#include "ui/Button_settings_activation.h"
#include "ui/GoToScene.h"
#include "ui/Loader_map.h"
#include "ui/Localization_scene01.h"
#include "ui/MenuManager.h"
#include "ui/Switch_Explosion.h"
#include "ui/Switch_Push.h"
#include "ui/Switch_Sound.h"
#include "ui/backToMainMenu.h"
#include "ui/lg_SetUpDefaultLang.h"
#include "ui/lg_changeLang.h"
#include "ui/lg_followTranslator.h"
#include "ui/lg_stringInit.h"
#include "ui/loadMainMenuFromIntro.h"
#include "ui/openURL_privacy.h"
#include "ui/pauseGame.h"
#include "ui/test_Awake.h"
#include "ui/test_Awake_part2.h"
#include "ui/ui_loadProgress.h"
#include "ui/ui_mapEntry.h"
#include "ui/ui_previewPicture.h"
#include "ui/zaplatka_timescale0.h"

namespace sb {

// The name is a separate literal, so renaming a class does not change the name it is registered
// under; the two have to be edited together. A new component needs its header included above as
// well, because add takes the class itself as a template argument.
void registerSceneFlowTypes() {
    // The reference matters: the additions must reach the shared registry, not a local copy of it.
    auto& r = TypeRegistry::instance();
    r.add<loadMainMenuFromIntro>("loadMainMenuFromIntro");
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
    r.add<lg_changeLang>("lg_changeLang");
    r.add<lg_SetUpDefaultLang>("lg_SetUpDefaultLang");
    r.add<lg_followTranslator>("lg_followTranslator");
}

}  // namespace sb
