#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// In a map: "Cancel" (Escape, the phone's back button) goes to the main menu, "Restart" to
// the intro. Both set the time scale to 1 first, so a map left while paused does not carry
// stopped time into the next scene.
class backToMainMenu : public Component {
public:
    static void reflect(TypeBuilder<backToMainMenu>& t);
    void update() override;
};

}  // namespace sb
