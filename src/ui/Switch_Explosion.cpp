/*
 * Steps a level kept in staticSettingsHolder and shows it through showLevel. The component keeps
 * only the label and the four level texts, so each change goes to the holder first and is then
 * read back for display.
 */
#include "ui/Switch_Explosion.h"

#include "state/staticSettingsHolder.h"
#include "ui/settings_label.h"

namespace sb {

void Switch_Explosion::reflect(TypeBuilder<Switch_Explosion>& t) {
    t.field("explosion_value_text", &Switch_Explosion::explosion_value_text)
        .operation("Button_Explosion_Change", &Switch_Explosion::Button_Explosion_Change)
        .operation("Initialize_values", &Switch_Explosion::Initialize_values);
}

void Switch_Explosion::start() {
    // The texts must be filled before Initialize_values, which hands showLevel their addresses.
    status1 = "1";
    status2 = "2";
    status3 = "3";
    status4 = "4";
    Initialize_values();
}

void Switch_Explosion::Button_Explosion_Change(bool increase) {
    if (increase)
        staticSettingsHolder::IncreaseExplosion();
    else
        staticSettingsHolder::DecreaseExplosion();
    Initialize_values();
}

void Switch_Explosion::Initialize_values() {
    // The list runs from the lowest level to the highest, so its order matters.
    showLevel(explosion_value_text.get(), staticSettingsHolder::Get_ExplosionValue(),
              {&status1, &status2, &status3, &status4});
}

}  // namespace sb
