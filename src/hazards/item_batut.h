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
    // Off, every body gets the same kick whatever it weighs, so a heavy crate only hops.
    // On, the kick is scaled by the body's trampoline trait as the later generations scale
    // theirs: the catalogue's traits go with the weight, so heavy and light bounce alike.
    bool kickByWeight = false;

    static void reflect(TypeBuilder<item_batut>& b);

    void onTriggerEnter(Collider& other) override;
    void PongObject(Entity& g);
};

}  // namespace sb
