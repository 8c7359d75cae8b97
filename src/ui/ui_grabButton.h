#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;
class tool_grab;

// The Tools tab's grab entry: arms and disarms the grab tool (beside whatever the
// interaction tool has armed, so taps keep spawning) and lights up while it is armed. The
// first time it is armed it shows its one-line hint for a few seconds.
class ui_grabButton : public Component {
public:
    // The scene's grab tool; found in the scene when left empty.
    Ref<tool_grab> tool;
    Ref<Entity> hint;
    float hintSeconds = 5.0f;
    bool hintShown = false;
    Color normalColor{0.2f, 0.24f, 0.32f, 1.0f};
    Color selectedColor{0.95f, 0.7f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<ui_grabButton>& t);
    void lateUpdate() override;

    // Bound to the button: arms the grab tool, or disarms it if it is armed.
    void Choose();
    bool isArmed() const;

private:
    tool_grab* findTool() const;
};

}  // namespace sb
