#pragma once

#include "platform/reflect/type_builder.h"

namespace sb {

// The scene's memory of which tab of the selection table is open; shared by reference.
class local_scSettings : public Component {
public:
    int vkladkaNum = 0;

    static void reflect(TypeBuilder<local_scSettings>& t) {
        t.field("vkladkaNum", &local_scSettings::vkladkaNum);
    }
};

}  // namespace sb
