/*
 * Counts shown frames until a window lasts kWindowSeconds, then divides by its true length: 61
 * frames in 1.02 s give about 59.8.
 */
#include "platform/render/fps_counter.h"

namespace sb {

void FpsCounter::frame(double seconds) {
    if (windowStart_ < 0.0 || seconds < windowStart_) {
        windowStart_ = seconds;
        framesInWindow_ = 0;
        return;
    }
    ++framesInWindow_;
    double span = seconds - windowStart_;
    if (span >= kWindowSeconds) {
        fps_ = framesInWindow_ / span;
        windowStart_ = seconds;
        framesInWindow_ = 0;
    }
}

}  // namespace sb
