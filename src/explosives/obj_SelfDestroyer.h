#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Removes its own entity `Timer` seconds after it was switched on: the spent bomb goes a
// while after its blast, once its sound has had time to ring out.
class obj_SelfDestroyer : public Component {
public:
    float Timer = 5.0f;

    static void reflect(TypeBuilder<obj_SelfDestroyer>& t);
    void update() override;
};

}  // namespace sb
