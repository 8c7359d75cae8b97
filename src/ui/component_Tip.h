#pragma once

#include <string>

#include "platform/reflect/type_builder.h"

namespace sb {

// A hint text attached to a menu entity, for whoever lays out the menu.
class component_Tip : public Component {
public:
    std::string tip;
    static void reflect(TypeBuilder<component_Tip>& t) { t.field("tip", &component_Tip::tip); }
};

}  // namespace sb
