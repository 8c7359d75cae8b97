#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// Lays the children of a menu page out in rows from the top left: `columns` cells of
// `cellSize` per row, `spacing` apart, `padding` from the page's edges (reference units).
// A page then lists its entries without positions, and adding one is adding a line.
// With `portraitColumns` set the page has a grid of its own for an upright screen. With
// `pictureBeside` each entry's "Picture" fills the cell's height at its left and its "Label"
// takes the rest, so wide cells show a picture big enough to know the item by.
class ui_itemGrid : public Component {
public:
    int columns = 2;
    Vector2 cellSize{280.0f, 150.0f};
    Vector2 spacing{20.0f, 20.0f};
    Vector2 padding{20.0f, 20.0f};
    int portraitColumns = 0;
    Vector2 portraitCellSize{280.0f, 150.0f};
    bool pictureBeside = false;

    static void reflect(TypeBuilder<ui_itemGrid>& t);
    void awake() override;
    void onEnable() override;

private:
    void layOut();
    void placeBeside(Entity& cell) const;
};

}  // namespace sb
