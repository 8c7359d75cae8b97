/*
 * Stops game time and then shows the settings window. Nothing here starts time again, so whatever
 * closes the window has to restore the scale, as Button_closeTab does.
 */
#include "ui/Button_settings_activation.h"

#include "platform/scene/entity.h"
#include "platform/scene/time.h"
#include "ui/panel_toggle.h"

namespace sb {

void Button_settings_activation::reflect(TypeBuilder<Button_settings_activation>& t) {
    t.field("settings_window", &Button_settings_activation::settings_window)
        .operation("Button_activate_settings_window",
                   &Button_settings_activation::Button_activate_settings_window);
}

void Button_settings_activation::Button_activate_settings_window() {
    Time::setTimeScale(0.0f);
    setPanelShown(settings_window.get(), true);
}

}  // namespace sb
