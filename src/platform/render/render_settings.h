#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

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
