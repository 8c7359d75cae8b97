#pragma once

#include "platform/core/math.h"
#include "platform/reflect/type_builder.h"

namespace sb {

// Holds its entity in one world orientation, forward axis straight up, whatever its parent
// does (a marker or an effect riding on a tumbling body).
class util_alwaysLookSameDir : public Component {
public:
    Quaternion dir = Quaternion::identity();

    static void reflect(TypeBuilder<util_alwaysLookSameDir>& t);
    void start() override;
    void fixedUpdate() override;
};

}  // namespace sb
