#include "game_types.h"

namespace sb {

void registerAllComponentTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace sb
