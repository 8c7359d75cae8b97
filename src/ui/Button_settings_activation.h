#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// The in-map settings button: stops game time and opens the settings window.
class Button_settings_activation : public Component {
public:
    Ref<Entity> settings_window;

    static void reflect(TypeBuilder<Button_settings_activation>& t);
    void Button_activate_settings_window();
};

}  // namespace sb
