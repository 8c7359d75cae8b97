/*
 * Collects the seconds spent per phase in each frame and turns them into a text table of
 * milliseconds. Time added between beginFrame and endFrame gathers in one running record, which
 * endFrame stores beside the whole frame's duration. The report sorts each phase on its own, so
 * figures in one column may come from different frames.
 */
#include "platform/scene/frame_profile.h"

#include <algorithm>

#include <fmt/format.h>

namespace sb {

const char* FrameProfile::phaseName(Phase p) {
    // Indexed by the enum value, so the order must match Phase.
    static const char* names[] = {"input", "components", "physics", "render", "audio", "engine"};
    return names[p];
}

FrameProfile::Phase FrameProfile::phaseOf(std::type_index moduleType) const {
    auto it = modulePhase_.find(moduleType);
    return it == modulePhase_.end() ? Engine : it->second;
}

void FrameProfile::beginFrame() {
    current_.fill(0.0);
}

void FrameProfile::endFrame(double frameSeconds) {
    samples_.push_back(current_);
    frames_.push_back(frameSeconds);
}

namespace {

// The value below which the given share of the sorted samples lie (nearest rank).
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0.0;
    // With ten samples a share of 0.9 gives 0.9 * 9 + 0.5 = 8.6, cut to index 8, the ninth
    // smallest.
    size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(rank, sorted.size() - 1)];
}

// Takes the samples by value because it sorts them; the worst one is then the last.
std::string line(const char* name, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return fmt::format("  {:<11} {:>9.3f} {:>9.3f} {:>9.3f} {:>9.3f}\n", name, percentile(ms, 0.5),
                       percentile(ms, 0.9), percentile(ms, 0.99), ms.empty() ? 0.0 : ms.back());
}

}  // namespace

std::string FrameProfile::report() const {
    std::string out = fmt::format("frame profile over {} frames, ms per frame:\n", frames_.size());
    out +=
        fmt::format("  {:<11} {:>9} {:>9} {:>9} {:>9}\n", "phase", "median", "p90", "p99", "max");
    for (int p = 0; p < kPhaseCount; ++p) {
        std::vector<double> ms;
        ms.reserve(samples_.size());
        for (const auto& s : samples_)
            ms.push_back(s[p] * 1000.0);
        out += line(phaseName(static_cast<Phase>(p)), std::move(ms));
    }
    std::vector<double> ms;
    ms.reserve(frames_.size());
    for (double f : frames_)
        ms.push_back(f * 1000.0);
    return out + line("frame", std::move(ms));
}

}  // namespace sb
