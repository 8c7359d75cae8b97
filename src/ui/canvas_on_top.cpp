/*
 * Raises a canvas to a fixed sorting order and later restores the order it had. The lifted_ flag
 * pairs the two calls, so repeating either one changes nothing.
 */
#include "ui/canvas_on_top.h"

#include "platform/scene/entity.h"
#include "platform/ui/canvas.h"

namespace sb {

namespace {
constexpr int kOnTopSortingOrder = 100;
}  // namespace

void CanvasOnTop::lift(Entity& entity) {
    Canvas* canvas = entity.getComponent<Canvas>();
    // Without the flag, a second lift would save 100 as the old order, and putBack would leave the
    // canvas on top.
    if (!canvas || lifted_) return;
    savedSortingOrder_ = canvas->sortingOrder;
    canvas->sortingOrder = kOnTopSortingOrder;
    lifted_ = true;
}

void CanvasOnTop::putBack(Entity& entity) {
    Canvas* canvas = entity.getComponent<Canvas>();
    if (!canvas || !lifted_) return;
    canvas->sortingOrder = savedSortingOrder_;
    lifted_ = false;
}

}  // namespace sb
