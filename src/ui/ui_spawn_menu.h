#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Shows or hides the spawn menu's body.
class ui_spawn_menu : public Component {
public:
    Ref<Entity> hideable;

    static void reflect(TypeBuilder<ui_spawn_menu>& t);
    void hide();
};

}  // namespace sb
