#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// A probe for scene set-up: writes a line when its creation step runs.
class test_Awake : public Component {
public:
    static void reflect(TypeBuilder<test_Awake>&) {}
    void start() override;
};

}  // namespace sb
