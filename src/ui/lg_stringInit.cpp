#include "ui/lg_stringInit.h"

#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "ui/lg_currentLang.h"

namespace sb {

void lg_stringInit::reflect(TypeBuilder<lg_stringInit>& t) {
    t.field("textLines", &lg_stringInit::textLines)
        .field("thisText", &lg_stringInit::thisText)
        .field("initialized", &lg_stringInit::initialized)
        .operation("Force_Update", &lg_stringInit::Force_Update);
}

void lg_stringInit::start() {
    Text* label = getComponent<Text>();
    thisText = label;
    if (!label) {
        Log::error("Текстовый элемент не найден");
        return;
    }
    showCurrent();
    initialized = true;
}

void lg_stringInit::onEnable() {
    // A label hidden while the language changed catches up when it is shown again.
    if (initialized) showCurrent();
}

void lg_stringInit::Force_Update() {
    showCurrent();
}

void lg_stringInit::showCurrent() {
    Text* label = thisText.get();
    if (!label) return;
    int lang = lg_currentLang::langID;
    if (lang < 0 || lang >= static_cast<int>(textLines.size())) {
        // A list without this language keeps the label's text instead of reading past it.
        if (!reportedMissing_)
            Log::warning("lg_stringInit on \"" + entity().name() + "\": no text for language " +
                         std::to_string(lang) + "; the label keeps \"" + label->text + "\"");
        reportedMissing_ = true;
        return;
    }
    label->setText(textLines[lang]);
}

}  // namespace sb
