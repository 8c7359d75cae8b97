/*
 * Logs one info line from start() and keeps no state.
 */
#include "ui/test_Awake.h"

#include "platform/core/log.h"

namespace sb {

void test_Awake::start() {
    Log::info("Сработал Awake test");
}

}  // namespace sb
