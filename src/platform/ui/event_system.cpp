/*
 * Registers an event system with the world's UI module while it is enabled; current() asks that
 * module, and gives null if there is none.
 */
#include "platform/ui/event_system.h"

#include "platform/scene/world.h"
#include "platform/ui/ui_module.h"

namespace sb {

EventSystem* EventSystem::current(World& world) {
    UiModule* ui = world.module<UiModule>();
    return ui ? ui->eventSystem() : nullptr;
}

void EventSystem::onEnable() {
    if (UiModule* ui = world().module<UiModule>()) ui->addEventSystem(this);
}

void EventSystem::onDisable() {
    if (UiModule* ui = world().module<UiModule>()) ui->removeEventSystem(this);
}

}  // namespace sb
