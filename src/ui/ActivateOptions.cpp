/*
 * Shows the linked settings menu through the shared panel helper when the OpenSettings operation
 * is invoked, leaving the time scale untouched.
 */
#include "ui/ActivateOptions.h"

#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void ActivateOptions::reflect(TypeBuilder<ActivateOptions>& t) {
    t.field("settingsMenu", &ActivateOptions::settingsMenu)
        .operation("OpenSettings", &ActivateOptions::OpenSettings);
}

void ActivateOptions::OpenSettings() {
    setPanelShown(settingsMenu.get(), true);
}

}  // namespace sb
