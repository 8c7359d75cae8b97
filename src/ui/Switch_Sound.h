#pragma once

#include <string>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace sb {

// The settings panel's sound row: flips the stored sound switch and shows "On" or "Off".
class Switch_Sound : public Component {
public:
    Ref<Text> sound_status_text;

    static void reflect(TypeBuilder<Switch_Sound>& t);
    void start() override;
    void Button_Sound_Switch();
    void Initialize_values();

private:
    std::string status1, status2;
};

}  // namespace sb
