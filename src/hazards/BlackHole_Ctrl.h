#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class BlackHole;

// Rescans one black hole's surroundings every few seconds, so that objects that came close
// after its creation are caught too.
class BlackHole_Ctrl : public Component {
public:
    float step_time_check = 4.0f;
    bool doScan = true;
    Ref<BlackHole> BH;

    static void reflect(TypeBuilder<BlackHole_Ctrl>& b);

    void start() override;
    void update() override;

private:
    float step_time_c = 0.0f;
};

}  // namespace sb
