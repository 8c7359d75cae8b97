#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/field_codec.h"

namespace sb {

// The shapes the game draws, all generated in code. Sizes follow the usual primitive
// conventions so that scenes scale them with the transform: box 1x1x1, sphere of diameter 1,
// capsule and cylinder 2 high with diameter 1, plane 10x10 facing up, ramp a 1x1x1 wedge whose
// slope rises towards +Z. All are centred on the origin.
enum class MeshKind : uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Ramp };
constexpr int kMeshKindCount = 6;

const char* meshKindName(MeshKind kind);
std::optional<MeshKind> meshKindFromName(std::string_view name);

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData buildMesh(MeshKind kind);

// Scene files name shapes by word ("box", "capsule", ...); an unknown word fails the load.
template <>
struct FieldCodec<MeshKind> {
    static std::string typeName() { return "mesh"; }
    static void read(MeshKind& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(const MeshKind& v, WriteContext&, nlohmann::json& out);
    static bool equal(const MeshKind& a, const MeshKind& b) { return a == b; }
    static void remap(MeshKind&, const RefRemap&) {}
};

}  // namespace sb
