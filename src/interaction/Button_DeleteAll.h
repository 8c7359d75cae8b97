#pragma once

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Delete-all for a UI button, without the interaction tool.
class Button_DeleteAll : public Component {
public:
    Ref<Entity> pointOfDeletion;
    float RadiusOfSphere = 50.0f;

    static void reflect(TypeBuilder<Button_DeleteAll>& b);

    void DeleteAll();
};

}  // namespace sb
