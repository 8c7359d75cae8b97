/*
 * Flips the panel whose index in hideable equals the switcher's current mode, so this list has to
 * follow the order of the switcher's GameModes_ui.
 */
#include "ui/ui_gamemode_hideable.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "ui/panel_toggle.h"

namespace sb {

void ui_gamemode_hideable::reflect(TypeBuilder<ui_gamemode_hideable>& t) {
    t.field("GameMode_switcher", &ui_gamemode_hideable::GameMode_switcher)
        .field("hideable", &ui_gamemode_hideable::hideable)
        .operation("hide", &ui_gamemode_hideable::hide);
}

void ui_gamemode_hideable::hide() {
    ui_GameMode_switch* switcher = GameMode_switcher.get();
    if (!switcher) {
        Log::warning("ui_gamemode_hideable: no game-mode switcher is set");
        return;
    }
    // A mode beyond the list gives nullptr, which togglePanel skips.
    togglePanel(
        entryAt(hideable, switcher->Get_currentGameMode(), "ui_gamemode_hideable.hideable"));
}

}  // namespace sb
