#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/overlay.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sb::test {
namespace {

// A label of the HUD, and what lies around it: whether its letters read is up to the
// layout check.
struct LetterCase {
    const char* name;
    float panelAlpha;    // a panel under the label (0: none, the label is on the scene)
    float backingAlpha;  // the label's own plate
    const char* over;    // "button", "panel" (partly over it), "window" (all over it) or ""
    const char* fault;   // part of the expected fault, "" for none
};

void PrintTo(const LetterCase& c, std::ostream* os) {
    *os << c.name;
}

class LetterTest : public ::testing::TestWithParam<LetterCase> {};

TEST_P(LetterTest, LettersReadOnTheirOwnGround) {
    const LetterCase& c = GetParam();
    TestWorld tw;
    UiFixture ui(tw);
    Entity* parent = ui.canvas;
    if (c.panelAlpha > 0.0f) {
        parent = ui.element("Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 200}, {}});
        parent->addComponent<Image>()->color = {0.1f, 0.1f, 0.1f, c.panelAlpha};
    }
    Entity* label =
        ui.element("Line", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 80}, {}}, parent);
    Text* text = label->addComponent<Text>();
    text->text = "Selected: Small crate";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    text->backing = {0.05f, 0.07f, 0.1f, c.backingAlpha};
    std::string over = c.over;
    if (over == "button") {
        ui.button("Continue", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {140, 140}, {60, 0}});
    } else if (over == "panel" || over == "window") {
        Placement p{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 300}, {0, 0}};
        if (over == "panel") p.position = {-500, 0};  // its right edge at the label's middle
        Image* img = ui.element("Offer", p)->addComponent<Image>();
        img->color = {0.1f, 0.12f, 0.16f, 0.85f};
    }
    tw.step();
    std::vector<std::string> faults = checkLayout(tw.world()).faults;
    std::string all;
    for (const std::string& f : faults)
        all += f + "\n";
    if (std::string(c.fault).empty()) {
        EXPECT_TRUE(faults.empty()) << all;
    } else {
        EXPECT_NE(all.find(c.fault), std::string::npos) << all;
    }
}

const LetterCase kLetterCases[] = {
    {"on_a_panel", 0.85f, 0.0f, "", ""},
    {"on_its_own_plate", 0.0f, 0.72f, "", ""},
    {"bare_on_the_scene", 0.0f, 0.0f, "", "without a plate or panel behind it"},
    {"on_a_faint_plate", 0.0f, 0.3f, "", "without a plate or panel behind it"},
    {"on_a_faint_panel", 0.3f, 0.0f, "", "without a plate or panel behind it"},
    {"under_a_button", 0.85f, 0.0f, "button", "runs under Canvas/Continue"},
    {"cut_by_a_panel_drawn_over_it", 0.85f, 0.0f, "panel", "is partly hidden under Canvas/Offer"},
    // A window over the whole label hides it: nothing to read, nothing to report.
    {"hidden_under_a_window", 0.85f, 0.0f, "window", ""},
};

INSTANTIATE_TEST_SUITE_P(Labels, LetterTest, ::testing::ValuesIn(kLetterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The plate is drawn first and holds every letter, a little larger than they are.
TEST(LetterPlate, IsDrawnUnderTheLettersAndHoldsThemAll) {
    TestWorld tw;
    UiFixture ui(tw);
    Text* text = ui.element("Line", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 80}, {}})
                     ->addComponent<Text>();
    text->text = "1/2";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->backing = {0.05f, 0.07f, 0.1f, 0.72f};
    tw.step();
    const std::vector<OverlayQuad>& quads = tw->module<Overlay>()->quads();
    ASSERT_EQ(quads.size(), 1u + 3u);
    const OverlayQuad& plate = quads[0];
    EXPECT_EQ(plate.texture, -1);
    EXPECT_EQ(plate.color, text->backing);
    for (size_t i = 1; i < quads.size(); ++i) {
        const OverlayQuad& g = quads[i];
        EXPECT_GT(g.x, plate.x);
        EXPECT_GT(g.y, plate.y);
        EXPECT_LT(g.x + g.w, plate.x + plate.w);
        EXPECT_LT(g.y + g.h, plate.y + plate.h);
    }
    // Hugging the letters, not filling the label's box.
    EXPECT_LT(plate.w, 0.5f * 800 * 2 / 3);
}

}  // namespace
}  // namespace sb::test
