#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class BlackHole;

// A plain link from an entity to its black hole, for scenes that want to name it.
class BlackHole_Ctrl2 : public Component {
public:
    Ref<BlackHole> BH;

    static void reflect(TypeBuilder<BlackHole_Ctrl2>& b);
};

}  // namespace sb
