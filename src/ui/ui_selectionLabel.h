#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// The line at the top of the spawn menu that says what a tap on the scene will do, read
// from the interaction tool each frame so it can never disagree with it: the titles of the
// armed menu entries (and the grab tool beside them), a prompt when nothing is armed, or the
// View mode's line while the tool is switched off.
class ui_selectionLabel : public Component {
public:
    std::string prefix = "Selected: ";
    std::string nothingText = "Pick an item or a tool, then tap the scene";
    std::string viewText = "View: look around, taps spawn nothing";
    // Added while the grab tool is armed.
    std::string grabTitle = "Grab";

    static void reflect(TypeBuilder<ui_selectionLabel>& t);
    void lateUpdate() override;
};

}  // namespace sb
