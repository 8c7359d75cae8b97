/*
 * Generates each shape's vertices and triangles in code and converts shape names to and from
 * MeshKind. buildMesh picks a shape function, which adds vertices to a Builder; every triangle
 * goes through Builder::tri, which settles the winding from the normals. Shape code can therefore
 * list corners in either direction, but its normals must point outwards. Round shapes share lathe,
 * which spins a profile about Y.
 */
#include "platform/render/mesh_library.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"

namespace sb {

namespace {

// Indexed by the enum's value, so the order must match MeshKind.
constexpr const char* kNames[kMeshKindCount] = {"box",      "sphere", "capsule",
                                                "cylinder", "plane",  "ramp"};

struct Builder {
    MeshData m;
    uint32_t vertex(Vector3 p, Vector3 n, float u, float v) {
        m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Winds the triangle counter-clockwise as seen from the side its vertex normals face
    // (in a left-handed frame: (b-a)x(c-a) points away from the normals).
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 pa = pos(a), n = normal(a) + normal(b) + normal(c);
        // For a = (0,0,0), b = (1,0,0), c = (0,0,1) with normals up, the cross product is
        // (0,-1,0), the dot product is -1 and the order stays. A positive result means the
        // triangle faces the wrong way, and swapping two corners turns it round.
        if (Vector3::dot(Vector3::cross(pos(b) - pa, pos(c) - pa), n) > 0.0f) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    Vector3 pos(uint32_t i) const { return {m.vertices[i].px, m.vertices[i].py, m.vertices[i].pz}; }
    Vector3 normal(uint32_t i) const {
        return {m.vertices[i].nx, m.vertices[i].ny, m.vertices[i].nz};
    }
    // A flat quad a-b-c-d wound so that its face looks along `n`.
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        // Each quad gets its own four vertices, so neighbouring faces keep separate normals and
        // hard edges. Corners must run around the outline, since the split is along a-c.
        uint32_t i0 = vertex(a, n, 0, 0), i1 = vertex(b, n, 1, 0), i2 = vertex(c, n, 1, 1),
                 i3 = vertex(d, n, 0, 1);
        tri(i0, i1, i2);
        tri(i0, i2, i3);
    }
    void triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 n) {
        uint32_t i0 = vertex(a, n, 0, 0), i1 = vertex(b, n, 1, 0), i2 = vertex(c, n, 0, 1);
        tri(i0, i1, i2);
    }
};

void box(Builder& b) {
    const float h = 0.5f;
    // Visits the six faces; c is the face centre, and u and v span it. Six quads give 24 vertices
    // and 36 indices.
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-1.0f, 1.0f}) {
            Vector3 n, u, v;
            if (axis == 0) n = {s, 0, 0}, u = {0, 0, 1}, v = {0, 1, 0};
            if (axis == 1) n = {0, s, 0}, u = {1, 0, 0}, v = {0, 0, 1};
            if (axis == 2) n = {0, 0, s}, u = {1, 0, 0}, v = {0, 1, 0};
            Vector3 c = n * h;
            b.quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
}

// A surface of revolution about Y from a profile of (radius, height, normal radial, normal y).
void lathe(Builder& b, const std::vector<std::array<float, 4>>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(b.m.vertices.size());
    int rows = static_cast<int>(profile.size());
    // Each row repeats its first point at s == segments, so u reaches 1 there instead of running
    // backwards across the seam. The profile needs at least two rows, as v divides by rows - 1.
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            const auto& p = profile[r];
            b.vertex({p[0] * ca, p[1], p[0] * sa}, Vector3{p[2] * ca, p[3], p[2] * sa}.normalized(),
                     static_cast<float>(s) / static_cast<float>(segments),
                     static_cast<float>(r) / static_cast<float>(rows - 1));
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices: with 24 segments, i2 lies 25 after i0, directly
            // above it in the profile.
            uint32_t i0 = base + r * (segments + 1) + s, i1 = i0 + 1;
            uint32_t i2 = i0 + (segments + 1), i3 = i2 + 1;
            b.tri(i0, i2, i1);
            b.tri(i1, i2, i3);
        }
}

// Walks from the bottom pole to the top. For a capsule the halves move apart by halfCylinder and
// the equator becomes two rows, with the straight side between them. Radius 0.5 and halfCylinder
// 0.5 put the poles at -1 and 1. `rings` must be even for a row to fall on the equator; 16 gives
// 17 rows for a sphere and 18 for a capsule.
void sphereLike(Builder& b, float radius, float halfCylinder, int rings) {
    std::vector<std::array<float, 4>> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        float c = std::cos(t), s = std::sin(t);
        float offset = (r * 2 < rings) ? -halfCylinder : (r * 2 > rings ? halfCylinder : 0.0f);
        if (halfCylinder > 0.0f && r * 2 == rings) {
            profile.push_back({radius, -halfCylinder, 1, 0});
            profile.push_back({radius, halfCylinder, 1, 0});
            continue;
        }
        profile.push_back({radius * c, radius * s + offset, c, s});
    }
    lathe(b, profile, 24);
}

// A fan around a centre vertex. `ny` is 1 or -1 and sets the facing, and tri reverses the winding
// to suit.
void disc(Builder& b, float y, float radius, float ny, int segments) {
    Vector3 n{0, ny, 0};
    uint32_t centre = b.vertex({0, y, 0}, n, 0.5f, 0.5f);
    uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        b.vertex({radius * std::cos(a), y, radius * std::sin(a)}, n, 0.5f + 0.5f * std::cos(a),
                 0.5f + 0.5f * std::sin(a));
    }
    for (int s = 0; s < segments; ++s)
        b.tri(centre, first + s, first + s + 1);
}

// The caps don't reuse the side's rim vertices, because the side needs radial normals and the caps
// vertical ones.
void cylinder(Builder& b) {
    lathe(b, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, 24);
    disc(b, 1.0f, 0.5f, 1.0f, 24);
    disc(b, -1.0f, 0.5f, -1.0f, 24);
}

void plane(Builder& b) {
    b.quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    // Scales the UVs of the four vertices quad has just appended, so a texture repeats ten times
    // over 10 units, once per unit.
    for (int i = 0; i < 4; ++i) {
        b.m.vertices[b.m.vertices.size() - 4 + i].u *= 10.0f;
        b.m.vertices[b.m.vertices.size() - 4 + i].v *= 10.0f;
    }
}

void ramp(Builder& b) {
    const float h = 0.5f;
    Vector3 a{-h, -h, -h}, bb{h, -h, -h}, c{h, -h, h}, d{-h, -h, h}, e{h, h, h}, f{-h, h, h};
    b.quad(a, bb, c, d, {0, -1, 0});                      // bottom
    b.quad(d, c, e, f, {0, 0, 1});                        // back wall at +Z
    // The slope is the plane y = z, so its outward normal leans up and towards -Z.
    b.quad(a, bb, e, f, Vector3{0, 1, -1}.normalized());  // slope
    b.triangle(a, d, f, {-1, 0, 0});
    b.triangle(bb, c, e, {1, 0, 0});
}

}  // namespace

// `kind` must be a real enumerator, as it indexes the table unchecked.
const char* meshKindName(MeshKind kind) {
    return kNames[static_cast<int>(kind)];
}

// The match is exact and case-sensitive: "box" is found, "Box" gives nullopt.
std::optional<MeshKind> meshKindFromName(std::string_view name) {
    for (int i = 0; i < kMeshKindCount; ++i)
        if (name == kNames[i]) return static_cast<MeshKind>(i);
    return std::nullopt;
}

MeshData buildMesh(MeshKind kind) {
    Builder b;
    switch (kind) {
        case MeshKind::Box:
            box(b);
            break;
        case MeshKind::Sphere:
            sphereLike(b, 0.5f, 0.0f, 16);
            break;
        case MeshKind::Capsule:
            sphereLike(b, 0.5f, 0.5f, 16);
            break;
        case MeshKind::Cylinder:
            cylinder(b);
            break;
        case MeshKind::Plane:
            plane(b);
            break;
        case MeshKind::Ramp:
            ramp(b);
            break;
    }
    // The explicit move is needed because a member of a local is not moved implicitly on return;
    // without it the vectors would be copied.
    return std::move(b.m);
}

void FieldCodec<MeshKind>::write(const MeshKind& v, WriteContext&, nlohmann::json& out) {
    out = meshKindName(v);
}

// On either error `v` keeps its previous value. The names in the message are typed out by hand, so
// a new shape must be added there too.
void FieldCodec<MeshKind>::read(MeshKind& v, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_string()) return expectedError(ctx, "a mesh name (string)", j);
    auto kind = meshKindFromName(j.get<std::string>());
    if (!kind) {
        ctx.error("unknown mesh \"" + j.get<std::string>() +
                  "\" (box, sphere, capsule, cylinder, plane or ramp)");
        return;
    }
    v = *kind;
}

}  // namespace sb
