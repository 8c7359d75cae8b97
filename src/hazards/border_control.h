#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// A map border: a trigger volume around the play area that removes whatever crosses it; a
// ragdoll goes whole.
class border_control : public Component {
public:
    static void reflect(TypeBuilder<border_control>& b);

    void onTriggerEnter(Collider& other) override;
};

}  // namespace sb
