#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// A scene-editing aid: resetting it flips `button` on or off. The running game never calls
// Reset, so the component has no effect in play.
class test_Awake_part2 : public Component {
public:
    Ref<Entity> button;

    static void reflect(TypeBuilder<test_Awake_part2>& t);
    void Reset();
};

}  // namespace sb
