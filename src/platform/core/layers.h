#pragma once

#include <optional>
#include <string>
#include <string_view>

// Physics and picking layers, 0..31. A handful have names that scene files may use.
namespace sb {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int Ragdoll = 8;
    static constexpr int Count = 32;

    static std::optional<int> fromName(std::string_view name);
    static std::string name(int layer);
    static constexpr unsigned mask(int layer) { return 1u << layer; }
    static constexpr unsigned kAll = 0xffffffffu;
};

}  // namespace sb
