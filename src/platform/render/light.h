#pragma once

#include "platform/reflect/type_registry.h"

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

// Scene-wide look: ambient light, fog and the sky gradient behind everything. The renderer
// uses the first enabled one, or these defaults when a scene has none.
class RenderSettings : public Component {
public:
    Color ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    Color skyTopColor{0.30f, 0.52f, 0.85f, 1.0f};
    Color skyHorizonColor{0.78f, 0.86f, 0.95f, 1.0f};
    Color fogColor{0.78f, 0.86f, 0.95f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 160.0f;

    static void reflect(TypeBuilder<RenderSettings>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace sb
