#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class item_batut_v2;

// The trigger volume of a second-generation trampoline: hands every entering collider's
// entity to its trampoline.
class item_batut_v2_trigger : public Component {
public:
    Ref<item_batut_v2> batut;

    static void reflect(TypeBuilder<item_batut_v2_trigger>& b);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace sb
