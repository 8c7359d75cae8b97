#pragma once

#include <vector>

#include "platform/reflect/type_builder.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// Shows exactly one category panel of the spawn menu at a time.
class ui_category_lister : public Component {
public:
    std::vector<Ref<Entity>> categories;
    int cat_current = 0;

    static void reflect(TypeBuilder<ui_category_lister>& t);
    void start() override;
    void cat_switch(int turnOnThisOne);
};

}  // namespace sb
