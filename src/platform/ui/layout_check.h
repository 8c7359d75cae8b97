#pragma once

#include <string>
#include <vector>

namespace sb {

class World;
struct Rect;

// Sizes a phone held in the hand needs, in CSS pixels.
struct LayoutRules {
    float minTargetCss = 44.0f;
    float minTextCss = 12.0f;
};

// The screen as it is laid out now, measured the way a player meets it.
struct LayoutReport {
    // One line per fault, naming the element by its path from the canvas.
    std::vector<std::string> faults;
    // Share of the screen (0..1) under shown controls, panels and labels, banner strips
    // and screen-filling backdrops left out.
    float hudCoverage = 0.0f;
};

// Every shown button (one not hidden under a panel drawn above it): at least the minimum
// size, inside the safe area, clear of every other button and of the banner's strip. Every
// shown label: text at least the minimum size, fitting its box inside the safe area, its
// letters clear of other controls and of panels drawn over them, and on a plate or panel
// of the HUD rather than bare on the scene.
LayoutReport checkLayout(World& world, const LayoutRules& rules = {});

// The check's tests of two screen rectangles, with half a pixel of slack for the layout's
// rounding: one lies inside the other; the two share more than a sliver.
bool rectInside(const Rect& inner, const Rect& outer);
bool rectsOverlap(const Rect& a, const Rect& b);

}  // namespace sb
