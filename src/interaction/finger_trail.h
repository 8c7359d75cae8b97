#pragma once

#include <deque>

#include "platform/core/math.h"

namespace sb {

// Where a held finger's point has been lately, in world space, so that letting go can throw
// with the finger's own speed rather than with the last frame's jitter.
class FingerTrail {
public:
    explicit FingerTrail(double window = 0.1) : window_(window) {}

    void clear() { points_.clear(); }
    // The finger's point at game time `t`; earlier or equal times than the newest are ignored.
    void add(double t, Vector3 point);
    // The mean velocity over the last `window` seconds before the newest point, no faster
    // than `cap`; zero with fewer than two points.
    Vector3 velocity(float cap) const;

private:
    struct Sample {
        double t;
        Vector3 p;
    };
    double window_;
    std::deque<Sample> points_;
};

}  // namespace sb
