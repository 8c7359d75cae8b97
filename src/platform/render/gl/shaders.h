/*
 * Holds the GLSL text for lit meshes, light-space depth, sky, particles and the overlay.
 * kMeshVertex and kDepthVertex read position and the instance matrix from the same attribute
 * locations and use the same uLightViewProj, so depths from one can be compared in the other. The
 * mesh shader samples a shadow map and the particle shader samples the opaque scene's depth, so
 * both images must be filled before the draws that read them.
 */
#pragma once

// Shader sources, kept inside the GLSL ES 3.00 subset; the backend puts the version line in
// front. Vertex inputs use explicit locations, fragments one output.
namespace sb::shaders {

// The instance matrix arrives as four columns. With an x scale of 2, column 0 has squared length
// 4, so normal (1,0,0) becomes 1/4 and then 2 * 1/4 = 0.5, the inverse scale. This holds only
// without shear. The 1e-8 floor avoids dividing by zero on a flattened axis, and the fragment
// shader restores unit length.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Inverse-transpose of a rotation-and-scale matrix: divide by the squared axis scales.
    vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
    vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
    vUv = aUv;
    vColor = aColor;
    vLightPos = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Points outside the shadow map count as lit. Inside it nine taps are averaged, so 4 blocked taps
// give 5/9, and the bias grows from 0.0008 facing the light to 0.0025 at grazing angles to stop
// self-shadowing. uLightDir must be unit length. Roughness 0.6 gives gloss 0.4, a highlight
// exponent of 40.8 and strength 0.24. A point light's w is its reach: halfway out, fall is 0.5 and
// the light 0.25. Emission is mixed in after all lights but before fog, so glowing surfaces still
// fade with distance.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uRoughness;
uniform float uEmission;
uniform float uUseTexture;
uniform float uTexWorld;
uniform sampler2D uTexture;
uniform float uShadowOn;
uniform sampler2D uShadowMap;
uniform vec2 uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
out vec4 fragColor;

float shadowFactor(vec3 n, vec3 l) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, l)), 0.0008);
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            float d = texture(uShadowMap, p.xy + vec2(float(x), float(y)) * uShadowTexel).r;
            lit += (p.z - bias > d) ? 0.0 : 1.0;
        }
    return lit / 9.0;
}

// Level art: one texture repeat every uTexWorld metres, projected along the face's main
// axis, so a long wall and a small block of one material show the same grain.
vec2 textureUv(vec3 n) {
    if (uTexWorld <= 0.0) return vUv;
    vec3 a = abs(n);
    vec2 w = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
    return w / uTexWorld;
}

void main() {
    vec3 n = normalize(vNormal);
    vec4 base = vColor;
    if (uUseTexture > 0.5) base *= texture(uTexture, textureUv(n));
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    float diff = max(dot(n, l), 0.0);
    float sh = diff > 0.0 ? shadowFactor(n, l) : 1.0;
    float gloss = 1.0 - uRoughness;
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), mix(4.0, 96.0, gloss)) * gloss * 0.6 * step(0.0, dot(n, l));
    // Sky from above, a darker bounce from below.
    vec3 ambient = uAmbient * (0.7 + 0.3 * n.y);
    vec3 light = ambient + uLightColor * diff * sh;
    vec3 color = base.rgb * light + uLightColor * specular * sh;
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        color += base.rgb * uPointColor[i] * fall * fall * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }
    color = mix(color, base.rgb, uEmission);
    float fog = clamp((length(uCameraPos - vWorld) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// The position must follow the same transform as vLightPos in kMeshVertex, or the shadow
// comparison would be against a different surface.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

// The colour is a constant; the useful result is the depth that rasterization writes.
inline constexpr const char* kDepthFragment = R"(
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Positions are already in clip space. Depth 0.999 sits just in front of the far plane, so the sky
// passes against a cleared buffer yet stays behind nearly all geometry.
inline constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 0.999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(up)) : uHorizon * (1.0 + 0.4 * dir.y);
    fragColor = vec4(c, 1.0);
}
)";

// Corners are expected in -0.5..0.5, which puts the centre at UV 0.5 and makes aPosSize.w the full
// width. Offsetting along the camera's axes keeps the quad facing it.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out float vViewZ;
out float vSize;
void main() {
    vec3 w = aPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * aPosSize.w;
    vUv = aCorner + 0.5;
    vColor = aColor;
    vSize = aPosSize.w;
    gl_Position = uViewProj * vec4(w, 1.0);
    // The projection puts the view depth in w.
    vViewZ = gl_Position.w;
}
)";

// sceneViewZ undoes the perspective depth: d = -1 gives the near distance n, d = 1 gives f. A
// particle of size 2 fades over 1 unit, so 0.5 in front of a wall its alpha halves; the 0.15 floor
// keeps tiny ones from dividing by almost nothing. The disc's own alpha falls with the square,
// 0.25 halfway out.
inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vViewZ;
in float vSize;
uniform sampler2D uSceneDepth;
uniform vec2 uViewport;
uniform vec2 uClip;
uniform float uSoftOn;
out vec4 fragColor;
// View depth of the opaque scene behind this pixel, from its depth buffer value.
float sceneViewZ() {
    float d = texture(uSceneDepth, gl_FragCoord.xy / uViewport).r * 2.0 - 1.0;
    float n = uClip.x, f = uClip.y;
    return 2.0 * f * n / ((f + n) - d * (f - n));
}
void main() {
    float r = length(vUv - 0.5) * 2.0;
    float a = clamp(1.0 - r, 0.0, 1.0);
    // Soft particles: fade out where the billboard meets the ground or a wall, so a big
    // puff shows no straight cut along the surface it touches.
    float soft = 1.0;
    if (uSoftOn > 0.5) soft = clamp((sceneViewZ() - vViewZ) / max(0.15, vSize * 0.5), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a * soft);
}
)";

// Maps 0..uScreen to -1..1 with y upwards: on a 1280x720 screen (640, 360) lands at the centre and
// (0, 0) at the bottom left.
inline constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture multiplies alpha too, so its transparent texels cut the shape out.
inline constexpr const char* kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
    fragColor = c;
}
)";

}  // namespace sb::shaders
