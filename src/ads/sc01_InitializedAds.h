#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// The main menu's initialiser: initialises the SDK with the app identifier unless it already
// counts as initialised.
class sc01_InitializedAds : public Component {
public:
    void start() override;
    void InitializeAds();
    static void reflect(TypeBuilder<sc01_InitializedAds>& t);
};

}  // namespace sb
