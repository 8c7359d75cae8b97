#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sb {

// Writes a video clip frame by frame: H.264 in MP4 where the encoder is there, else VP9 in
// WebM (the file's extension is changed to match). Frames are RGBA rows, top row first, as
// the renderer reads them back; each is one 1/fps step of the clip.
class ClipWriter {
public:
    static constexpr int kMinFps = 1;
    static constexpr int kMaxFps = 60;
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 4096;

    ClipWriter();
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // Opens `file` for frames of `width` x `height` (odd sides lose their last pixel row or
    // column: the encoders need even ones); false with the reason.
    bool open(const std::string& file, int width, int height, int fps, std::string& error);
    // One frame of the size given at open; false with the reason (the clip is then unusable).
    bool addFrame(const uint8_t* rgba, int width, int height, std::string& error);
    // Flushes the encoder and closes the file; false with the reason.
    bool finish(std::string& error);
    bool isOpen() const;
    int frames() const { return frames_; }
    // The file actually written (its extension follows the codec).
    const std::string& file() const { return file_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int frames_ = 0;
    std::string file_;
};

}  // namespace sb
