#pragma once

#include <string>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace sb {

// The settings panel's push power row: steps the stored level (1 to 3, wrapping) and shows it.
class Switch_Push : public Component {
public:
    Ref<Text> push_status_text;

    static void reflect(TypeBuilder<Switch_Push>& t);
    void start() override;
    void Button_Push_Change(bool increase);
    void Initialize_values();

private:
    std::string status1, status2, status3;
};

}  // namespace sb
