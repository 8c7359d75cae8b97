#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/mobile_ads.h"
#include "platform/data/scene_list.h"
#include "platform/input/input.h"
#include "platform/scene/entity.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/ui_module.h"
#include "support/test_world.h"
#include "ui/lg_currentLang.h"
#include "ui/menu_pictures_check.h"

namespace sb {
namespace {

using test::TestWorld;

// The phone and desktop screens the game is laid out for: drawing-buffer pixels and how
// many of them make a CSS pixel.
struct Viewport {
    const char* name;
    int width, height;
    float ratio;
    SafeInsets insetsCss{};
};

const Viewport kViewports[] = {
    {"1280x720", 1280, 720, 1},
    {"2400x1080", 2400, 1080, 1},
    {"800x360dpr3", 2400, 1080, 3},
    {"360x800dpr3", 1080, 2400, 3},
    {"720x1280", 720, 1280, 1},
    // A notched phone (844x390 CSS px): the notch and the home bar keep their edges.
    {"844x390dpr3notch", 2532, 1170, 3, {47, 47, 0, 21}},
    {"390x844dpr3notch", 1170, 2532, 3, {0, 0, 47, 34}},
};

void PrintTo(const Viewport& v, std::ostream* os) {
    *os << v.name;
}

bool portrait(const Viewport& v) {
    return v.height > v.width;
}

// One screen of the game as the player reaches it: the scene and the buttons tapped.
struct Screen {
    const char* name;
    int scene;
    std::vector<const char*> taps;
    // Upper bound of the HUD's share of the screen, landscape and portrait; 1 for menus.
    float maxCoverLandscape = 1.0f, maxCoverPortrait = 1.0f;
    // An element the map shows by itself on some visits only (the last session's offer).
    const char* shown = nullptr;
};

const float kFolded[2] = {0.12f, 0.15f};
const float kOpen = 0.40f;

const Screen kScreens[] = {
    {"main_menu", 1, {}},
    {"about", 1, {"AboutButton"}},
    {"menu_settings", 1, {"OptionsButton"}},
    {"map_selection", 1, {"StartButton"}},
    {"loading", 1, {"StartButton", "MapCard3"}},
    {"playground_open", 2, {}, kOpen, kOpen},
    {"playground_bombs_page2", 2, {"Tab_Bombs", "NextPage"}, kOpen, kOpen},
    {"playground_ragdolls", 2, {"Tab_Ragdolls"}, kOpen, kOpen},
    {"playground_special", 2, {"Tab_Special"}, kOpen, kOpen},
    {"playground_special_page2", 2, {"Tab_Special", "NextPage"}, kOpen, kOpen},
    {"playground_build", 2, {"Tab_Build"}, kOpen, kOpen},
    {"playground_tools", 2, {"Tab_Tools"}, kOpen, kOpen},
    {"playground_tools_page2", 2, {"Tab_Tools", "NextPage"}, kOpen, kOpen},
    {"playground_rope_hint", 2, {"Tab_Tools", "NextPage", "Item_Rope"}, kOpen, kOpen},
    {"playground_time_bar", 2, {"TimeToggle"}},
    {"playground_replay", 2, {"TimeToggle", "ReplayButton"}},
    {"playground_save_panel", 2, {"TimeToggle", "SaveButton", "Slot03"}},
    {"yard_save_panel", 3, {"TimeToggle", "SaveButton", "Slot12"}},
    // The offer is a passing question over the open menu: a tenth more of the screen.
    {"playground_last_session", 2, {}, kOpen + 0.1f, kOpen + 0.1f, "LastSessionOffer"},
    {"playground_last_session_time_bar", 2, {"TimeToggle"}, 1.0f, 1.0f, "LastSessionOffer"},
    {"playground_last_session_options", 2, {"OptionsButton"}, 1.0f, 1.0f, "LastSessionOffer"},
    {"yard_last_session", 3, {}, kOpen + 0.1f, kOpen + 0.1f, "LastSessionOffer"},
    {"classic_last_session", 4, {}, kOpen + 0.1f, kOpen + 0.1f, "LastSessionOffer"},
    {"playground_hud_hidden", 2, {"HideUiButton"}, 0.02f, 0.02f},
    {"playground_folded", 2, {"MenuToggle"}, kFolded[0], kFolded[1]},
    {"playground_bombs_panel", 2, {"OptionsButton"}},
    {"playground_looks_panel", 2, {"OptionsButton", "Tab_Looks"}},
    {"playground_settings", 2, {"SettingsButton"}},
    {"playground_view_mode", 2, {"ModeSwitch"}},
    {"yard_open", 3, {}, kOpen, kOpen},
    {"yard_folded", 3, {"MenuToggle"}, kFolded[0], kFolded[1]},
    {"yard_settings", 3, {"SettingsButton"}},
    {"classic_open", 4, {}, kOpen, kOpen},
    {"classic_settings", 4, {"SettingsButton"}},
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

WorldOptions optionsFor(const Viewport& v) {
    WorldOptions o;
    o.assetRoot = defaultAssetRoot();
    o.screenWidth = v.width;
    o.screenHeight = v.height;
    return o;
}

// Russian words run longer than English ones: every label is checked in both.
enum class Lang { En, Ru };

void PrintTo(Lang l, std::ostream* os) {
    *os << (l == Lang::Ru ? "ru" : "en");
}

using LayoutCase = std::tuple<Screen, Viewport, Lang>;

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        const auto& [screen, vp, lang] = GetParam();
        tw = std::make_unique<TestWorld>(optionsFor(vp));
        // After the world: a new test world puts the launch language back.
        lg_currentLang::langID = lang == Lang::Ru ? 1 : 0;
        ScreenMetrics m;
        m.pixelsPerCssPx = vp.ratio;
        m.safe = {vp.insetsCss.left * vp.ratio, vp.insetsCss.right * vp.ratio,
                  vp.insetsCss.top * vp.ratio, vp.insetsCss.bottom * vp.ratio};
        (*tw)->module<UiModule>()->setScreenMetrics(m);
        const SceneEntry* entry = (*tw)->sceneList().byIndex(screen.scene);
        ASSERT_TRUE(entry);
        std::string error;
        ASSERT_TRUE((*tw)->loadSceneNow(entry->file, &error, entry->index)) << error;
        // Long enough for the banner to load and the menus to settle.
        tw->seconds(2.0f);
    }

    // Taps the shown element of that name at its centre.
    bool tap(const std::string& name) {
        for (const UiElement& el : (*tw)->module<UiModule>()->layout(tw->world()))
            if (el.entity->name() == name) {
                (*tw)->module<Input>()->scriptTap(el.rect.center());
                tw->step(3);
                return true;
            }
        return false;
    }

    void TearDown() override { lg_currentLang::langID = 0; }

    std::unique_ptr<TestWorld> tw;
};

// Each menu entry on the screen shows its picture as the main thing of its cell; an open
// spawn menu, the classic map's too, lists such entries.
void expectMenuPicturesLarge(World& world, const Screen& screen) {
    MenuPictureReport pictures = checkMenuPictures(world);
    std::string faults;
    for (const std::string& f : pictures.faults)
        faults += "\n  " + f;
    EXPECT_TRUE(pictures.faults.empty()) << faults;
    if (std::string(screen.name).ends_with("_open")) {
        EXPECT_GT(pictures.entries, 0);
    }
}

TEST_P(LayoutTest, ControlsAreThumbSizedInsideTheSafeAreaAndClearOfEachOther) {
    const auto& [screen, vp, lang] = GetParam();
    // The main menu opens in English; its language button switches.
    if (screen.scene == 1 && lang == Lang::Ru) {
        ASSERT_TRUE(tap("LanguageButton"));
    }
    for (const char* name : screen.taps)
        ASSERT_TRUE(tap(name)) << name << " is not shown";
    if (screen.shown) {
        Entity* controls = (*tw)->scene().find("PlayerControls");
        Entity* e = controls ? controls->findChild(screen.shown) : nullptr;
        ASSERT_TRUE(e) << screen.shown;
        e->setActive(true);
        tw->step();
    }
    // The banner stays on every map screen, a replay's included: the controls keep clear of
    // its strip instead.
    if (screen.scene >= 2) {
        EXPECT_EQ((*tw)->module<MobileAds>()->visibleBannerCount(), 1);
    }
    LayoutReport report = checkLayout(tw->world());
    std::string faults;
    for (const std::string& f : report.faults)
        faults += "\n  " + f;
    EXPECT_TRUE(report.faults.empty()) << report.faults.size() << " faults:" << faults;
    float limit = portrait(vp) ? screen.maxCoverPortrait : screen.maxCoverLandscape;
    std::printf("coverage %s %s %s: %.1f %%\n", screen.name, vp.name,
                lang == Lang::Ru ? "ru" : "en", report.hudCoverage * 100.0f);
    EXPECT_LE(report.hudCoverage, limit) << "the HUD covers too much of the screen";
    expectMenuPicturesLarge(tw->world(), screen);
}

std::string caseName(const ::testing::TestParamInfo<LayoutCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
           (std::get<2>(info.param) == Lang::Ru ? "_ru" : "_en");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutTest,
                         ::testing::Combine(::testing::ValuesIn(kScreens),
                                            ::testing::ValuesIn(kViewports),
                                            ::testing::Values(Lang::En, Lang::Ru)),
                         caseName);

}  // namespace
}  // namespace sb
