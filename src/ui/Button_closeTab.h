#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// The in-map settings window's buttons: close it (game time runs again) or go back to the
// main menu.
class Button_closeTab : public Component {
public:
    Ref<Entity> SettingsTab;

    static void reflect(TypeBuilder<Button_closeTab>& t);
    void CloseTab();
    void BackToMainMenu();
};

}  // namespace sb
