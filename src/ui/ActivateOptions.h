#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Opens a settings menu while the game keeps running.
class ActivateOptions : public Component {
public:
    Ref<Entity> settingsMenu;

    static void reflect(TypeBuilder<ActivateOptions>& t);
    void OpenSettings();
};

}  // namespace sb
