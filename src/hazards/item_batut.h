#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// The first trampoline: bounces whatever enters its own trigger volume above its reference
// point, if the touched entity's own traits allow it.
class item_batut : public Component {
public:
    Ref<Entity> pointOfPong;
    float noiseX = 0.5f;
    float noiseZ = 0.5f;
    float pongPowerMax = 3.0f;

    static void reflect(TypeBuilder<item_batut>& b);

    void onTriggerEnter(Collider& other) override;
    void PongObject(Entity& g);
};

}  // namespace sb
