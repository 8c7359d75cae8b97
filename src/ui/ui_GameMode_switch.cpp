/*
 * Holds one index, current_mode, and activates the GameModes_ui entry at that index while
 * deactivating the others. start() takes the index from mode_start and Swith_GameMode advances it;
 * both bring it into range before showModes applies it.
 */
#include "ui/ui_GameMode_switch.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"

namespace sb {

void ui_GameMode_switch::reflect(TypeBuilder<ui_GameMode_switch>& t) {
    t.field("GameModes_spr", &ui_GameMode_switch::GameModes_spr)
        .field("GameModes_ui", &ui_GameMode_switch::GameModes_ui)
        .field("current_mode", &ui_GameMode_switch::current_mode)
        .field("mode_start", &ui_GameMode_switch::mode_start)
        .operation("Swith_GameMode", &ui_GameMode_switch::Swith_GameMode);
}

void ui_GameMode_switch::start() {
    // An empty list also lands here, since 0 >= 0; showModes then has nothing to loop over.
    if (mode_start >= modeCount() || mode_start < 0) {
        mode_start = 0;
        Log::warning("Значение mode_start задано неверно и сброшено на 0");
    }
    current_mode = mode_start;
    showModes();
}

void ui_GameMode_switch::Swith_GameMode() {
    ++current_mode;
    // With three modes, 2 advances to 3 and wraps to 0.
    if (current_mode >= modeCount() || current_mode < 0) {
        current_mode = 0;
        Log::info("Значение current_mode сброшено на 0");
    }
    showModes();
}

void ui_GameMode_switch::showModes() {
    for (int i = 0; i < modeCount(); ++i)
        if (Entity* e = GameModes_ui[i].get()) e->setActive(i == current_mode);
}

}  // namespace sb
