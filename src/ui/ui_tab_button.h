#pragma once

#include "platform/reflect/type_registry.h"
#include "platform/scene/ref.h"

namespace sb {

class ui_category_lister;

// A category tab of the spawn menu: shows its category and lights up while it is the one
// shown. Opening a tab disarms the tool unless the armed choice is one of that tab's own
// entries, so a tap on the scene never carries out a choice the player cannot see.
class ui_tab_button : public Component {
public:
    Ref<ui_category_lister> lister;
    int index = 0;
    Color normalColor{0.22f, 0.3f, 0.42f, 1.0f};
    Color selectedColor{0.95f, 0.7f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<ui_tab_button>& t);
    void lateUpdate() override;
    // Bound to the button.
    void Choose();

    // The action value that arms nothing: a tap then does nothing.
    static constexpr int kNothingArmed = -1;
};

}  // namespace sb
