#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Removes its own entity a fixed time after it first comes to life: debris, spent pieces.
class container_destroyer : public Component {
public:
    float timeBeforeDestroy = 3.0f;

    static void reflect(TypeBuilder<container_destroyer>& b);

    void start() override;
};

}  // namespace sb
