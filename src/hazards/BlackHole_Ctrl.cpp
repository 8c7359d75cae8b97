/*
 * Counts frame time down and, whenever the counter falls below zero, reloads it and asks the
 * linked black hole to scan.
 */
#include "hazards/BlackHole_Ctrl.h"

#include "hazards/BlackHole.h"
#include "platform/core/log.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

void BlackHole_Ctrl::reflect(TypeBuilder<BlackHole_Ctrl>& b) {
    b.field("step_time_check", &BlackHole_Ctrl::step_time_check)
        .field("doScan", &BlackHole_Ctrl::doScan)
        .field("BH", &BlackHole_Ctrl::BH);
}

void BlackHole_Ctrl::start() {
    step_time_c = step_time_check;
}

void BlackHole_Ctrl::update() {
    // With doScan off the countdown stands still, and it resumes from the same value afterwards.
    if (!doScan) return;
    step_time_c -= world().time().deltaTime();
    if (step_time_c >= 0.0f) return;
    step_time_c = step_time_check;
    if (BlackHole* hole = BH.get())
        hole->do_ScanArea();
    else
        Log::warning("BlackHole_Ctrl " + entity().name() + ": no black hole to rescan");
}

}  // namespace sb
