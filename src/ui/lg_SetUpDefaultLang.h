#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Takes the per-label language from the device: Russian or English; any other language
// leaves the current choice. Runs before the labels of its scene.
class lg_SetUpDefaultLang : public Component {
public:
    static void reflect(TypeBuilder<lg_SetUpDefaultLang>& t);
    void start() override;
};

}  // namespace sb
