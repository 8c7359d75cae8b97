#pragma once

#include "platform/reflect/type_registry.h"

namespace sb {

// Something a UI element draws. Pointer presses hit only graphics that are raycast
// targets, and hit them whatever their colour (an invisible touch area is a clear Image).
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
};

}  // namespace sb
