#pragma once

namespace sb {

// Edges of the screen the system keeps for itself (a notch, rounded corners, the gesture
// bar), in pixels from each edge.
struct SafeInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// What the platform tells the UI about the screen besides its size: the safe area and how
// many pixels make one CSS pixel (the page's devicePixelRatio; a desktop window's drawable
// size over its window size). Touch targets and text are sized in CSS pixels.
struct ScreenMetrics {
    SafeInsets safe;
    float pixelsPerCssPx = 1.0f;
};

}  // namespace sb
