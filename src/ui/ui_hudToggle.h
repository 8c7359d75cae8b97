#pragma once

#include <string>
#include <vector>

#include "platform/reflect/type_registry.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// The "hide HUD" button: hides every shown part of the map's controls tagged `tag`, so the
// whole screen is the scene's, and shows exactly those parts again on the next press. The
// button itself carries no tag and stays as the one way back.
class ui_hudToggle : public Component {
public:
    std::string tag = "hud";

    static void reflect(TypeBuilder<ui_hudToggle>& t);
    void Toggle();
    bool hidden() const { return hidden_; }

private:
    bool hidden_ = false;
    std::vector<Ref<Entity>> hiddenParts_;
};

}  // namespace sb
