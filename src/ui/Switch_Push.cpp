/*
 * Steps the push level in staticSettingsHolder and has showLevel write it to the label. No copy of
 * the level is kept here: both the start and a button press end by reading the holder again.
 */
#include "ui/Switch_Push.h"

#include "state/staticSettingsHolder.h"
#include "ui/settings_label.h"

namespace sb {

void Switch_Push::reflect(TypeBuilder<Switch_Push>& t) {
    t.field("push_status_text", &Switch_Push::push_status_text)
        .operation("Button_Push_Change", &Switch_Push::Button_Push_Change)
        .operation("Initialize_values", &Switch_Push::Initialize_values);
}

void Switch_Push::start() {
    // Three texts for three levels, set before the first display, which passes pointers to them.
    status1 = "1";
    status2 = "2";
    status3 = "3";
    Initialize_values();
}

void Switch_Push::Button_Push_Change(bool increase) {
    if (increase)
        staticSettingsHolder::IncreasePush();
    else
        staticSettingsHolder::DecreasePush();
    Initialize_values();
}

void Switch_Push::Initialize_values() {
    showLevel(push_status_text.get(), staticSettingsHolder::Get_PushValue(),
              {&status1, &status2, &status3});
}

}  // namespace sb
