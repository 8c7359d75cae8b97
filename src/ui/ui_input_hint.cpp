/*
 * Chooses the touch or the keyboard text by the input in use and writes its localized form to the
 * Text on the same entity. Without a label or an input module it does nothing.
 */
#include "ui/ui_input_hint.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/lg_textTable.h"

namespace sb {

void ui_input_hint::reflect(TypeBuilder<ui_input_hint>& t) {
    t.field("keyboardText", &ui_input_hint::keyboardText)
        .field("touchText", &ui_input_hint::touchText);
}

void ui_input_hint::show() {
    Text* label = getComponent<Text>();
    const Input* input = world().module<Input>();
    if (!label || !input) return;
    label->setText(
        lg_textTable::localized(world(), input->playingByTouch() ? touchText : keyboardText));
}

}  // namespace sb
