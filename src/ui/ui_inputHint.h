#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// A hint that speaks of the device in the player's hands: the keys while the game is played
// with a keyboard and mouse, a touch form once the player taps the screen.
class ui_inputHint : public Component {
public:
    std::string keyboardText;
    std::string touchText;

    static void reflect(TypeBuilder<ui_inputHint>& t);
    void onEnable() override { show(); }
    void lateUpdate() override { show(); }

private:
    void show();
};

}  // namespace sb
