/*
 * Records drawn frames into a video file while a replay clip plays. afterFrame() reads the picture
 * back, opens the writer on the clip's first readable frame, adds a picture when one is due and
 * finishes the file when the clip ends. A failure clears ok_, which nothing here sets again, so no
 * later clip is opened.
 */
#include "window/clip_capture.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"
#include "replay/instant_replay.h"
#include "saves/save_files.h"

namespace sb {

std::string newClipPath() {
    std::filesystem::path folder = savesFolder().parent_path() / "clips";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto now = std::chrono::system_clock::now().time_since_epoch();
    long long stamp = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return (folder / ("replay-" + std::to_string(stamp) + ".mp4")).string();
}

ClipCapture::ClipCapture(std::string file, int width, int height, int fps)
    : file_(std::move(file)), width_(width), height_(height), fps_(fps) {}

void ClipCapture::fail(const std::string& why) {
    Log::error("clip: " + why);
    ok_ = false;
    // Closing may fail too, but that second error is dropped: the reason already logged is the one
    // that matters.
    std::string ignored;
    if (writer_.isOpen()) writer_.finish(ignored);
}

void ClipCapture::begin(int frameWidth, int frameHeight) {
    std::string file = file_.empty() ? newClipPath() : file_;
    std::string error;
    // Each side falls back by itself: width 1280 with height 0 on a 1920x1080 frame gives
    // 1280x1080.
    int w = width_ > 0 ? width_ : frameWidth;
    int h = height_ > 0 ? height_ : frameHeight;
    if (!writer_.open(file, w, h, fps_, error)) fail(error);
    due_ = 0.0;
}

void ClipCapture::afterFrame(World& world, Renderer& renderer, float frameSeconds) {
    InstantReplay* replay = world.module<InstantReplay>();
    if (!replay) return;
    bool ended = replay->takeClipEnded();
    // The frame on which the clip ends still counts, so it is offered to the writer before the
    // file is closed below.
    if (replay->clipping() || (ended && writer_.isOpen())) {
        ViewPicture frame = renderer.readFrame();
        int w = frame.width, h = frame.height;
        if (w <= 0 || h <= 0) {
            if (ok_) fail("this renderer cannot read its frames back");
            return;
        }
        if (!writer_.isOpen() && ok_ && replay->clipping()) begin(w, h);
        // One clip frame each 1/fps of frame time, the first at once.
        due_ -= frameSeconds;
        std::string error;
        // The tolerance absorbs rounding between the float frame time and the double 1/fps; a tiny
        // positive remainder would otherwise delay the picture by a whole frame.
        if (writer_.isOpen() && due_ <= 1e-6) {
            if (!writer_.addFrame(frame.rgba.data(), w, h, error)) return fail(error);
            due_ += 1.0 / fps_;
        }
    }
    if (ended && writer_.isOpen()) {
        std::string error;
        int frames = writer_.frames();
        std::string file = writer_.file();
        if (!writer_.finish(error)) return fail(error);
        ++written_;
        Log::info("clip written to " + file + " (" + std::to_string(frames) + " frames)");
    }
}

}  // namespace sb
