/*
 * Translates layer names to numbers and back by scanning one small table, so the two directions
 * cannot disagree.
 */
#include "platform/core/layers.h"

#include <array>
#include <utility>

namespace sb {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 6> kNamed{{
    {"Default", Layers::Default},
    {"TransparentFX", Layers::TransparentFX},
    {"IgnoreRaycast", Layers::IgnoreRaycast},
    {"Water", Layers::Water},
    {"UI", Layers::UI},
    {"Ragdoll", Layers::Ragdoll},
}};
}

std::optional<int> Layers::fromName(std::string_view name) {
    for (auto& [n, v] : kNamed)
        if (n == name) return v;
    // Names match exactly, case included. Numerals are not parsed: name(3) returns "3", but
    // fromName("3") finds nothing.
    return std::nullopt;
}

std::string Layers::name(int layer) {
    for (auto& [n, v] : kNamed)
        if (v == layer) return std::string(n);
    return std::to_string(layer);
}

}  // namespace sb
