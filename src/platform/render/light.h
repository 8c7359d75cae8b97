#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// A directional light shining along its entity's forward axis. The renderer uses the
// first enabled one (the sun); `shadows` lets it cast shadows.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;

    static void reflect(TypeBuilder<Light>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace sb
