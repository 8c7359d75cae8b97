#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Something a UI element draws. Pointer presses hit only graphics that are raycast
// targets, and hit them whatever their colour (an invisible touch area is a clear Image).
// A graphic that blocks the scene (a menu panel) also keeps the presses on it, or on any
// element inside it, from reaching the scene behind; most graphics (the touch field) do not.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    bool blocksScene = false;
};

}  // namespace sb
