/*
 * Checks how a ClipWriter opens, takes frames and closes. A refusal comes back as false with a
 * text in error, which the tests search for a phrase instead of comparing it whole. The second
 * test takes one clip through open, addFrame and finish in that order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/video/clip_writer.h"

namespace sb {
namespace {

// The folder is made on demand and the names are fixed, so a later run meets the files of an
// earlier one.
std::filesystem::path tempClip(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "sandbox-clip-test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

TEST(ClipWriter, RefusesSizesAndRatesOutOfRange) {
    struct Case {
        int width, height, fps;
        const char* error;
    };
    const Case cases[] = {
        {320, 180, 0, "frame rate must be 1..60"}, {320, 180, 61, "frame rate must be 1..60"},
        {8, 180, 30, "size must be 16..4096"},     {320, 5000, 30, "size must be 16..4096"},
        {17, 15, 30, "size must be 16..4096"},  // sides go even first: 15 is 14
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.fps);
        ClipWriter w;
        std::string error;
        EXPECT_FALSE(w.open(tempClip("refused.mp4").string(), c.width, c.height, c.fps, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Frames as the renderer reads them, an odd-sized window cropped to even sides.
TEST(ClipWriter, WritesEveryFrameAndRefusesOneTooSmall) {
    ClipWriter w;
    std::string error;
    ASSERT_TRUE(w.open(tempClip("frames.webm").string(), 65, 49, 10, error)) << error;
    EXPECT_EQ(std::filesystem::path(w.file()).extension(), ".mp4")
        << "the extension follows the codec";
    std::vector<uint8_t> rgba(65 * 49 * 4);
    for (int f = 0; f < 12; ++f) {
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i * 7 + f * 31);
        ASSERT_TRUE(w.addFrame(rgba.data(), 65, 49, error)) << error;
    }
    // The clip is 64 by 48 after the crop from 65 by 49, so 32 by 32 cannot cover it.
    EXPECT_FALSE(w.addFrame(rgba.data(), 32, 32, error));
    EXPECT_NE(error.find("does not fill"), std::string::npos) << error;
    // The refused frame is not counted: twelve went in, and the thirteenth call changed nothing
    // here.
    EXPECT_EQ(w.frames(), 12);
    std::string file = w.file();
    ASSERT_TRUE(w.finish(error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    EXPECT_FALSE(w.finish(error)) << "finished once";
}

}  // namespace
}  // namespace sb
