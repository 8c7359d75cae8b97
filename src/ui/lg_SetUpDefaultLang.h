#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

class World;

// Takes the per-label language from the device: Russian or English; any other language
// leaves the current choice. Runs before the labels of its scene.
class lg_SetUpDefaultLang : public Component {
public:
    static void reflect(TypeBuilder<lg_SetUpDefaultLang>& t);
    void start() override;

    // Takes the device's language unless a scene has already done so in this run: a run that
    // opens a map straight away has passed no scene that holds this component.
    static void takeDeviceLanguageOnce(World& world);

private:
    static void takeDeviceLanguage(World& world);
    static inline bool taken_ = false;
};

}  // namespace sb
