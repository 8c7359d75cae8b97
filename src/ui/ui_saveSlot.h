#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/sprite.h"

namespace sb {

class ui_saveSlots;

// One cell of the save panel's grid: the slot's picture, name and date. A press selects
// the slot for the panel's buttons.
class ui_saveSlot : public Component {
public:
    int slot = 0;
    // The panel it belongs to; the nearest one above it when left empty.
    Ref<ui_saveSlots> panel;
    Color normalColor{0.2f, 0.24f, 0.32f, 1.0f};
    Color selectedColor{0.95f, 0.7f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<ui_saveSlot>& t);
    void Choose();

    // What the cell shows; a missing picture leaves the cell's plain colour.
    void show(const std::string& name, const std::string& date,
              const std::shared_ptr<const Sprite>& picture, bool selected);

private:
    ui_saveSlots* owner();
};

}  // namespace sb
