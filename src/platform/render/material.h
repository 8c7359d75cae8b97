#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace sb {

// Surface look of a mesh, loaded from assets/materials/*.json:
//   {"color": [r, g, b, a], "texture": "materials/textures/wood.png", "roughness": 0.6,
//    "emission": 0, "textureScale": 2}
// The texture (optional) is multiplied by the colour; "procedural/<kind>" names one the game
// paints itself. Roughness 0 is glossy, 1 fully matte. A textureScale above 0 lays the
// texture in world space, one repeat every that many metres, instead of along the mesh.
struct Material {
    static constexpr const char* kAssetKind = "material";

    std::string path;
    Color color{1, 1, 1, 1};
    std::string texture;  // asset path, empty for none
    float roughness = 0.6f;
    float emission = 0.0f;      // 0..1: how much of the colour shows regardless of light
    float textureScale = 0.0f;  // metres per repeat in world space; 0: the mesh's own UVs
};

// A default material for renderers that have none (light grey, matte).
const std::shared_ptr<const Material>& defaultMaterial();

// Parses a material file's text; false with the reason when a value is wrong.
bool parseMaterial(const std::string& text, Material& out, std::string& error);

void registerMaterialLoader();

}  // namespace sb
