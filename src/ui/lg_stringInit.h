#pragma once

#include <string>
#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace sb {

// A label's text in every language (entry 0 English, entry 1 Russian), shown in the language
// of lg_currentLang when the label starts, is shown again, or is told to update.
class lg_stringInit : public Component {
public:
    std::vector<std::string> textLines;
    Ref<Text> thisText;
    bool initialized = false;

    static void reflect(TypeBuilder<lg_stringInit>& t);
    void start() override;
    void onEnable() override;
    void Force_Update();

private:
    void showCurrent();
    bool reportedMissing_ = false;
};

}  // namespace sb
