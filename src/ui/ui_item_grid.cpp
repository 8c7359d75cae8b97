#include "ui/ui_item_grid.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/ui/rect_transform.h"

namespace sb {

void ui_item_grid::reflect(TypeBuilder<ui_item_grid>& t) {
    using T = ui_item_grid;
    t.field("columns", &T::columns)
        .field("cellSize", &T::cellSize)
        .field("spacing", &T::spacing)
        .field("padding", &T::padding);
}

// Laid out before the page is first drawn or hit-tested, and again whenever it is shown, so
// entries added at run time find their cell too.
void ui_item_grid::awake() {
    layOut();
}

void ui_item_grid::onEnable() {
    layOut();
}

void ui_item_grid::layOut() {
    int cols = std::max(columns, 1);
    int i = 0;
    for (Entity* child : entity().children()) {
        auto* rt = child->getComponent<RectTransform>();
        if (!rt) continue;
        int row = i / cols;
        int col = i % cols;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {padding.x + static_cast<float>(col) * (cellSize.x + spacing.x),
                                -(padding.y + static_cast<float>(row) * (cellSize.y + spacing.y))};
        ++i;
    }
}

}  // namespace sb
