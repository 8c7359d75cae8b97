#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Lets a player who has seen the intro go on at once: a tap or a click anywhere, or
// "Cancel" (Escape, the phone's back button), loads the main menu. The intro's own timer
// still hands over for a player who just watches.
class sc00_skipIntro : public Component {
public:
    static void reflect(TypeBuilder<sc00_skipIntro>& t);
    void update() override;
};

}  // namespace sb
