#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// Loads a scene of the list at once, replacing the current one.
class GoToScene : public Component {
public:
    static void reflect(TypeBuilder<GoToScene>& t);
    void LoadScene(int sc_number);
};

}  // namespace sb
