// Timed routines: coroutines owned by components, resumed once a frame when what they wait
// for has come.
#include "platform/scene/world.h"

#include "platform/scene/component.h"

namespace sb {

void World::scheduleRoutineWait(RoutineRecord& r) {
    r.suspendedFrame = time_.frameCount();
    auto& p = r.handle.promise();
    r.resumeAt = p.waitKind == WaitKind::Seconds ? time_.time() + p.waitSeconds : 0.0;
}

void World::addRoutine(Component& owner, Routine::Handle h) {
    RoutineRecord r{&owner, &owner, h, 0, 0.0};
    scheduleRoutineWait(r);
    routines_.push_back(std::move(r));
}

void World::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.ownerPtr == &owner && r.handle) {
            // A routine cannot be freed while it runs; it is freed as soon as it suspends.
            if (r.handle != running_) {
                r.handle.destroy();
                r.handle = {};
            }
            r.owner.reset();
        }
}

void World::runRoutines() {
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineRecord& r = routines_[i];
        if (!r.handle || !r.owner) continue;
        if (r.suspendedFrame >= time_.frameCount()) continue;
        auto& p = r.handle.promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::Seconds:
                ready = time_.time() >= r.resumeAt - 1e-9;
                break;
            case WaitKind::Until:
                ready = !p.waitUntil || p.waitUntil();
                break;
            default:
                ready = true;
                break;
        }
        if (!ready) continue;
        p.waitKind = WaitKind::None;
        Routine::Handle h = r.handle;
        running_ = h;
        h.resume();
        running_ = {};
        // resume() may have started routines (the vector may have moved) or stopped this one.
        RoutineRecord& again = routines_[i];
        if (h.done() || !again.owner) {
            h.destroy();
            again.handle = {};
            again.owner.reset();
        } else {
            scheduleRoutineWait(again);
        }
    }
    std::erase_if(routines_, [](const RoutineRecord& r) { return !r.handle; });
}

}  // namespace sb
