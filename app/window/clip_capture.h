#pragma once

#include <string>

#include "platform/video/clip_writer.h"

namespace sb {

class Renderer;
class World;

// Turns the frames the window draws while the replay plays a clip into a video file: opened
// at the clip's first frame, one frame every 1/fps of frame time, closed when the clip's
// play-through ends. The clip goes to `file`, or with none to a new name in the clips folder.
class ClipCapture {
public:
    ClipCapture(std::string file, int width, int height, int fps);

    // After each drawn frame, before it is shown; `frameSeconds` is the frame's time.
    void afterFrame(World& world, Renderer& renderer, float frameSeconds);
    // False once a clip failed (the reason was logged).
    bool ok() const { return ok_; }
    int clipsWritten() const { return written_; }

private:
    void begin(int frameWidth, int frameHeight);
    void fail(const std::string& why);

    std::string file_;
    int width_, height_, fps_;
    ClipWriter writer_;
    double due_ = 0.0;
    bool ok_ = true;
    int written_ = 0;
};

// Where a clip made without --clip goes: the clips folder beside the saves.
std::string newClipPath();

}  // namespace sb
