#include "ui/ui_itemGrid.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/portrait_rect.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ui_itemButton.h"

namespace sb {

void ui_itemGrid::reflect(TypeBuilder<ui_itemGrid>& t) {
    using T = ui_itemGrid;
    t.field("columns", &T::columns)
        .field("cellSize", &T::cellSize)
        .field("spacing", &T::spacing)
        .field("padding", &T::padding)
        .field("portraitColumns", &T::portraitColumns, 0, 64)
        .field("portraitCellSize", &T::portraitCellSize)
        .field("pictureBeside", &T::pictureBeside);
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

// Inside a cell of `cell`: the picture a square as tall as the cell less its margin at the
// left, the label in the rest.
constexpr float kCellMargin = 6.0f;
constexpr float kPictureGap = 8.0f;

template <class R>
void placePicture(R& r, Vector2 cell) {
    float side = cell.y - 2.0f * kCellMargin;
    r.anchorMin = r.anchorMax = r.pivot = {0.0f, 0.5f};
    r.sizeDelta = {side, side};
    r.anchoredPosition = {kCellMargin, 0.0f};
}

template <class R>
void placeLabel(R& r, Vector2 cell) {
    float left = cell.y - kCellMargin + kPictureGap;
    r.anchorMin = {0.0f, 0.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = {-(left + kCellMargin), -2.0f * kCellMargin};
    r.anchoredPosition = {(left - kCellMargin) * 0.5f, 0.0f};
}

template <class R>
R& rectOf(Entity& e) {
    R* r = e.getComponent<R>();
    return r ? *r : *e.addComponent<R>();
}

// Whether the entry shows a picture: its own sprite, or the one an item button puts there
// at its creation step. An entry without one keeps its title across the whole cell.
bool hasPicture(const Entity& cell, const Entity& pic) {
    if (const auto* button = cell.getComponent<ui_itemButton>()) return bool(button->picture);
    const auto* image = pic.getComponent<Image>();
    return image && image->sprite;
}

}  // namespace

void ui_itemGrid::placeBeside(Entity& cell) const {
    Entity* pic = cell.findChild("Picture");
    Entity* label = cell.findChild("Label");
    if (!pic || !label || !hasPicture(cell, *pic)) return;
    placePicture(rectOf<RectTransform>(*pic), cellSize);
    placeLabel(rectOf<RectTransform>(*label), cellSize);
    if (portraitColumns > 0) {
        placePicture(rectOf<PortraitRect>(*pic), portraitCellSize);
        placeLabel(rectOf<PortraitRect>(*label), portraitCellSize);
    }
    if (auto* text = label->getComponent<Text>()) text->alignment = TextAnchor::MiddleLeft;
}

void ui_itemGrid::layOut() {
    int cols = std::max(columns, 1);
    int i = 0;
    for (Entity* child : entity().children()) {
        // Only the entries take cells; a page's own hint stays where the page puts it.
        auto* rt = child->getComponent<RectTransform>();
        if (!rt || !child->getComponent<Button>()) continue;
        placeCell(*rt, i, cols, cellSize, spacing, padding);
        if (portraitColumns > 0) {
            auto* pr = child->getComponent<PortraitRect>();
            if (!pr) pr = child->addComponent<PortraitRect>();
            placeCell(*pr, i, portraitColumns, portraitCellSize, spacing, padding);
        }
        if (pictureBeside) placeBeside(*child);
        ++i;
    }
}

}  // namespace sb
