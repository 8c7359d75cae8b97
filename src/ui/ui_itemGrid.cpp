#include "ui/ui_itemGrid.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/ui/portrait_rect.h"
#include "platform/ui/rect_transform.h"

namespace sb {

void ui_itemGrid::reflect(TypeBuilder<ui_itemGrid>& t) {
    using T = ui_itemGrid;
    t.field("columns", &T::columns)
        .field("cellSize", &T::cellSize)
        .field("spacing", &T::spacing)
        .field("padding", &T::padding)
        .field("portraitColumns", &T::portraitColumns, 0, 64)
        .field("portraitCellSize", &T::portraitCellSize);
}

// Laid out before the page is first drawn or hit-tested, and again whenever it is shown, so
// entries added at run time find their cell too.
void ui_itemGrid::awake() {
    layOut();
}

void ui_itemGrid::onEnable() {
    layOut();
}

namespace {

// Cell `i` of a grid with `cols` columns of `cell` from the top left.
template <class R>
void placeCell(R& r, int i, int cols, Vector2 cell, Vector2 spacing, Vector2 padding) {
    int row = i / cols;
    int col = i % cols;
    r.anchorMin = r.anchorMax = r.pivot = {0.0f, 1.0f};
    r.sizeDelta = cell;
    r.anchoredPosition = {padding.x + static_cast<float>(col) * (cell.x + spacing.x),
                          -(padding.y + static_cast<float>(row) * (cell.y + spacing.y))};
}

}  // namespace

void ui_itemGrid::layOut() {
    int cols = std::max(columns, 1);
    int i = 0;
    for (Entity* child : entity().children()) {
        auto* rt = child->getComponent<RectTransform>();
        if (!rt) continue;
        placeCell(*rt, i, cols, cellSize, spacing, padding);
        if (portraitColumns > 0) {
            auto* pr = child->getComponent<PortraitRect>();
            if (!pr) pr = child->addComponent<PortraitRect>();
            placeCell(*pr, i, portraitColumns, portraitCellSize, spacing, padding);
        }
        ++i;
    }
}

}  // namespace sb
