#pragma once

#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// A rocket: flies straight ahead along its own forward axis, not through physics, and
// raises `OnExplosion` whenever it touches something that does not carry its own tag.
class rocket_fly : public Component {
public:
    float rocketSpeed = 1.0f;
    CallbackList OnExplosion;

    static void reflect(TypeBuilder<rocket_fly>& t);
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void Rocket_fly();
    void Explode();
};

}  // namespace sb
