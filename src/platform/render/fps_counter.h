#pragma once

namespace sb {

// Frames shown per second of wall time, counted over whole windows of about a second. The
// game's frame time is clamped (0.1 s at most), so 1 / frame time overstates a slow page;
// this counts what the player actually saw.
class FpsCounter {
public:
    // One frame shown at `seconds` of a steady wall clock.
    void frame(double seconds);
    // False until the first window has closed.
    bool measured() const { return fps_ > 0.0; }
    double fps() const { return fps_; }
    // The mean time between the frames of that window, in milliseconds.
    double frameMs() const { return fps_ > 0.0 ? 1000.0 / fps_ : 0.0; }

private:
    static constexpr double kWindowSeconds = 1.0;
    double windowStart_ = -1.0;
    int framesInWindow_ = 0;
    double fps_ = 0.0;
};

}  // namespace sb
