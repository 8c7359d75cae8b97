#include "interaction/finger_trail.h"

#include <cmath>

namespace sb {

void FingerTrail::add(double t, Vector3 point) {
    if (!std::isfinite(t) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z))
        return;
    if (!points_.empty() && t <= points_.back().t) return;
    points_.push_back({t, point});
    // Keep one sample older than the window, so the mean spans all of it.
    while (points_.size() > 2 && points_[1].t <= t - window_)
        points_.pop_front();
}

Vector3 FingerTrail::velocity(float cap) const {
    if (points_.size() < 2) return {};
    const Sample& last = points_.back();
    const Sample* first = &points_.front();
    // The oldest point inside the window (a frame's rounding of time allowed for).
    for (const Sample& s : points_)
        if (s.t >= last.t - window_ - 1e-6) {
            first = &s;
            break;
        }
    if (first == &last) first = &points_[points_.size() - 2];
    auto dt = static_cast<float>(last.t - first->t);
    if (!(dt > 0.0f)) return {};
    Vector3 v = (last.p - first->p) / dt;
    float speed = v.magnitude();
    if (speed > cap && speed > 0.0f) v = v * (cap / speed);
    return v;
}

}  // namespace sb
