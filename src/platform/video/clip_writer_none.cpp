/*
 * Implements the clip writer for a build that does not record through it: open and the other
 * operations fail with a reason, and isOpen stays false.
 */
#include "platform/video/clip_writer.h"

namespace sb {

// Empty, but it must be complete for unique_ptr to destroy it.
struct ClipWriter::Impl {};

ClipWriter::ClipWriter() = default;
ClipWriter::~ClipWriter() = default;

bool ClipWriter::open(const std::string&, int, int, int, std::string& error) {
    error = "this build records clips in the page, not through the clip writer";
    return false;
}

bool ClipWriter::addFrame(const uint8_t*, int, int, std::string& error) {
    error = "no clip is open";
    return false;
}

bool ClipWriter::finish(std::string& error) {
    error = "no clip is open";
    return false;
}

bool ClipWriter::isOpen() const {
    return false;
}

}  // namespace sb
