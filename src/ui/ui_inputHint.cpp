/*
 * Chooses between two texts by the input in use and writes the localized one to the Text on its
 * own entity. It runs on enabling and in each lateUpdate, so a change of device shows without any
 * event.
 */
#include "ui/ui_inputHint.h"

#include "platform/input/input.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "ui/lg_textTable.h"

namespace sb {

void ui_inputHint::reflect(TypeBuilder<ui_inputHint>& t) {
    t.field("keyboardText", &ui_inputHint::keyboardText)
        .field("touchText", &ui_inputHint::touchText);
}

void ui_inputHint::show() {
    Text* label = getComponent<Text>();
    const Input* input = world().module<Input>();
    if (!label || !input) return;
    label->setText(
        lg_textTable::localized(world(), input->playingByTouch() ? touchText : keyboardText));
}

}  // namespace sb
