#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "ui/ui_GameMode_switch.h"

namespace sb {

class Entity;

// Shows or hides the collapsible panel of the game mode the switcher is in.
class ui_gamemode_hideable : public Component {
public:
    Ref<ui_GameMode_switch> GameMode_switcher;
    std::vector<Ref<Entity>> hideable;

    static void reflect(TypeBuilder<ui_gamemode_hideable>& t);
    void hide();
};

}  // namespace sb
