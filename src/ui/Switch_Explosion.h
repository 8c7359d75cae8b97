#pragma once

#include <string>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace sb {

// The settings panel's explosion power row: steps the stored level (1 to 4, wrapping) and
// shows it.
class Switch_Explosion : public Component {
public:
    Ref<Text> explosion_value_text;

    static void reflect(TypeBuilder<Switch_Explosion>& t);
    void start() override;
    void Button_Explosion_Change(bool increase);
    void Initialize_values();

private:
    std::string status1, status2, status3, status4;
};

}  // namespace sb
