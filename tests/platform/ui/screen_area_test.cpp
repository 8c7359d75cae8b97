#include <gtest/gtest.h>

#include "platform/ui/portrait_rect.h"
#include "ui_fixture.h"

namespace sb {
namespace {

using test::Placement;
using test::TestWorld;
using test::UiFixture;

void expectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
    EXPECT_NEAR(a.width, b.width, 0.01f);
    EXPECT_NEAR(a.height, b.height, 0.01f);
}

// A 100x100 button in the lower left corner of a HUD canvas that keeps to the safe area and
// clear of strips, on a screen with a 300x50 banner strip at the bottom centre.
struct AreaCase {
    const char* name;
    int w, h;
    SafeInsets insets;
    bool banner;
    Rect expected;
};

class ScreenAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ScreenAreaTest, HudCornersFollowTheSafeAreaAndEndAtTheBanner) {
    const AreaCase& c = GetParam();
    TestWorld tw;
    tw->setScreenSize(c.w, c.h);
    ScreenMetrics m;
    m.safe = c.insets;
    tw->module<UiModule>()->setScreenMetrics(m);
    UiFixture ui(tw);
    auto* hud = ui.canvas->getComponent<Canvas>();
    hud->referenceResolution = {1000, 1000};
    hud->fitWholeReference = true;
    hud->insideSafeArea = hud->keepClearOfStrips = true;
    Button* corner = ui.button("Corner", {{0, 0}, {0, 0}, {0, 0}, {100, 100}});
    if (c.banner) {
        Entity* ad = tw.create("Ad");
        auto* strip = ad->addComponent<Canvas>();
        strip->referenceResolution = {1000, 1000};
        strip->fitWholeReference = true;
        strip->isStrip = strip->insideSafeArea = true;
        Entity* e = tw.create("Strip", ad);
        auto* rt = e->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.0f};
        rt->sizeDelta = {300, 50};
    }
    tw.step();
    Rect r;
    ASSERT_TRUE(uiScreenRect(corner->entity(), r));
    expectNear(r, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenAreaTest,
    ::testing::Values(
        AreaCase{"plain", 1000, 1000, {}, false, {0, 0, 100, 100}},
        AreaCase{"notch_and_home_bar", 1000, 1000, {40, 0, 0, 30}, false, {40, 30, 96, 96}},
        AreaCase{"banner", 1000, 1000, {}, true, {0, 50, 100, 100}},
        AreaCase{"banner_above_home_bar", 1000, 1000, {0, 0, 0, 30}, true, {0, 78.5f, 97, 97}},
        // An inset a quarter of the screen or more is a bad report, not a phone.
        AreaCase{"absurd_inset", 1000, 1000, {5000, 0, 0, 0}, false, {250, 0, 75, 75}}),
    [](const auto& info) { return std::string(info.param.name); });

// Upright, an element takes its portrait placement, or leaves the screen when it has none
// there; lying down it keeps its RectTransform.
TEST(PortraitArrangement, TallScreensUsePortraitPlacementsAndTheirReference) {
    TestWorld tw;
    UiFixture ui(tw);
    auto* canvas = ui.canvas->getComponent<Canvas>();
    canvas->fitWholeReference = true;
    canvas->portraitReferenceResolution = {1080, 1920};
    Button* sheet = ui.button("Sheet", {{0, 0}, {0, 1}, {0, 0}, {600, 0}});
    auto* upright = sheet->entity().addComponent<PortraitRect>();
    upright->anchorMin = {0, 0};
    upright->anchorMax = {1, 0};
    upright->pivot = {0.5f, 0};
    upright->sizeDelta = {0, 500};
    Button* wide = ui.button("WideOnly", {{1, 1}, {1, 1}, {1, 1}, {100, 100}});
    wide->entity().addComponent<PortraitRect>()->shown = false;

    Rect r;
    tw->setScreenSize(1920, 1080);
    tw.step();
    ASSERT_TRUE(uiScreenRect(sheet->entity(), r));
    expectNear(r, {0, 0, 600, 1080});
    EXPECT_EQ(tw->module<UiModule>()->hitTest(tw.world(), {1900, 1060}), &wide->entity());

    tw->setScreenSize(720, 1280);
    tw.step();
    ASSERT_TRUE(uiScreenRect(sheet->entity(), r));
    expectNear(r, {0, 0, 720, 500 * 720.0f / 1080.0f});
    EXPECT_FALSE(uiScreenRect(wide->entity(), r));
    EXPECT_EQ(tw->module<UiModule>()->hitTest(tw.world(), {710, 1270}), nullptr);
}

}  // namespace
}  // namespace sb
