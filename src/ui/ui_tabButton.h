#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Button_menu_activation;
class ui_category_lister;

// A tab of the spawn menu that lights up while it is the one shown. A category tab (with
// `lister`) shows its category; a tab of the options table (with `table`) switches the
// table's page. Neither touches the armed choice: the line at the top of the menu keeps
// saying what a tap will do.
class ui_tabButton : public Component {
public:
    Ref<ui_category_lister> lister;
    Ref<Button_menu_activation> table;
    int index = 0;
    Color normalColor{0.22f, 0.3f, 0.42f, 1.0f};
    Color selectedColor{0.95f, 0.7f, 0.2f, 1.0f};

    static void reflect(TypeBuilder<ui_tabButton>& t);
    void lateUpdate() override;
    // Bound to the button.
    void Choose();

private:
    bool isShown() const;
};

}  // namespace sb
