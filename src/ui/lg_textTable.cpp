#include "ui/lg_textTable.h"

#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/lg_SetUpDefaultLang.h"
#include "ui/lg_currentLang.h"

namespace sb {

void lg_textTable::reflect(TypeBuilder<lg_textTable>& t) {
    t.field("table", &lg_textTable::table)
        // Before the labels' own creation steps, so they start in the device's language.
        .executionOrder(-90);
}

void lg_textTable::start() {
    // A run that opens a map directly, without the main menu, still follows the device.
    lg_SetUpDefaultLang::takeDeviceLanguageOnce(world());
    relabel();
}

void lg_textTable::lateUpdate() {
    relabel();
}

void lg_textTable::relabel() {
    const TextTable* t = table.get();
    if (!t) return;
    for (Component* c : world().componentsOfType(typeInfoOf<Text>())) {
        auto* label = static_cast<Text*>(c);
        if (label->isDestroyed()) continue;
        const std::string* shown = t->translate(label->text, lg_currentLang::langID);
        if (shown && *shown != label->text) label->setText(*shown);
    }
}

std::string lg_textTable::localized(World& world, const std::string& text) {
    for (Component* c : world.componentsOfType(typeInfoOf<lg_textTable>())) {
        const TextTable* t = static_cast<lg_textTable*>(c)->table.get();
        if (c->isDestroyed() || !t) continue;
        const std::string* shown = t->translate(text, lg_currentLang::langID);
        return shown ? *shown : text;
    }
    return text;
}

}  // namespace sb
