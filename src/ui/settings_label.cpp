/*
 * Picks a label's text by a level counted from 1, so level 2 reads index 1; a null label is
 * skipped.
 */
#include "ui/settings_label.h"

#include "platform/ui/text.h"

namespace sb {

void showLevel(Text* label, int level, std::initializer_list<const std::string*> texts) {
    if (!label || level < 1 || level > static_cast<int>(texts.size())) return;
    label->setText(*texts.begin()[level - 1]);
}

}  // namespace sb
