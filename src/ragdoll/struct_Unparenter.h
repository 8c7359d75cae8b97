#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

// Lets the listed entities go from their parents when created, in list order, keeping where
// they stand: a tower's blocks then fall and get deleted one by one, not as one object.
class struct_Unparenter : public Component {
public:
    std::vector<Ref<Entity>> childs;

    static void reflect(TypeBuilder<struct_Unparenter>& t);
    void start() override;
};

}  // namespace sb
