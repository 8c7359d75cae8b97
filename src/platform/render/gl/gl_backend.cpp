/*
 * Draws a prepared FrameData with OpenGL 3.3 or WebGL 2 and can save the result as an image. One
 * draw() uploads the instances of all batches into a shared buffer, then runs the passes in order:
 * shadow map, sky, meshes, scene depth with particles, and last the overlay and debug text. The
 * passes share GL state: each relies on what draw() sets at the start and puts back what it
 * changes, such as culling, depth writes and the viewport. Textures are uploaded when first needed
 * and kept until the backend is destroyed.
 */
#include "platform/render/gl/gl_backend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_easy_font.h>
#include <stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/overlay.h"
#include "platform/render/procedural_texture.h"

namespace sb {

namespace {

constexpr int kShadowSize = 2048;
// Half the width of the square the shadow map covers, in world units. One texel spans 2 * 22 /
// 2048, about 0.0215 units, so a larger radius reaches further but makes the shadows coarser.
constexpr float kShadowRadius = 22.0f;
constexpr float kShadowDepth = 120.0f;

// Returns 0 on failure and appends the driver's log to `error` instead of replacing it, so the
// messages of several shaders can pile up in one string.
GLuint compile(GLenum kind, const char* body, std::string& error) {
    // Desktop GL 3.3 and WebGL 2 (GLSL ES 3.00) take the same bodies.
#ifdef __EMSCRIPTEN__
    const char* parts[] = {"#version 300 es\n", body};
#else
    // GL joins the two strings into one source. The version line has to come first in it, which is
    // why the bodies carry none of their own.
    const char* parts[] = {"#version 330 core\n", body};
#endif
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Links a vertex and a fragment shader into a program, or returns 0 with the reason appended to
// `error`. Both shaders are compiled before either is checked, so one call reports the errors of
// both.
GLuint program(const char* vs, const char* fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader deleted while attached is only marked; GL frees it together with the program, so
    // the destructor has no shaders to track.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += log;
        return 0;
    }
    return p;
}

// The directional light's view-projection, an orthographic box around what the camera faces.
Matrix4 lightViewProj(const FrameData& f) {
    // The box is centred 0.6 * 22 = 13.2 units ahead of the camera rather than on it, so less of
    // the map is spent on what lies behind the view.
    Vector3 focus =
        f.camera.position + (f.camera.rotation * Vector3::forward()) * (kShadowRadius * 0.6f);
    Vector3 dir = f.lightDirection;
    // A look rotation needs an up vector that is not parallel to its direction. For a unit
    // direction, 0.99 is reached within about 8 degrees of vertical, and there the forward axis
    // stands in.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    Quaternion rot = Quaternion::lookRotation(dir, up);
    // Whole shadow-map texels in light space, so the shadows do not shimmer as the camera moves.
    Vector3 local = Quaternion::inverse(rot) * focus;
    float texel = 2.0f * kShadowRadius / static_cast<float>(kShadowSize);
    // Only x and y are rounded, as they are the map's axes: with a texel of 0.0215, a focus at x =
    // 1.00 moves down to 46 texels, about 0.988. Depth along the light stays as it is.
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    // Back into world space, then half the box depth (60 units) against the light, so the focus
    // sits in the middle of the depth range and casters on the light's side of it are still
    // caught.
    Vector3 eye = rot * Vector3{local.x, local.y, local.z} - dir * (kShadowDepth * 0.5f);
    Matrix4 ortho;
    ortho.at(0, 0) = 1.0f / kShadowRadius;
    ortho.at(1, 1) = 1.0f / kShadowRadius;
    // Together with the -1 below, this maps light-space depth 0..120 to clip depth -1..1: the
    // focus at depth 60 gives 60 * 2 / 120 - 1 = 0. In x and y, 22 units map to 1.
    ortho.at(2, 2) = 2.0f / kShadowDepth;
    ortho.at(2, 3) = -1.0f;
    return ortho * Matrix4::view(eye, rot);
}

// The GL objects of one mesh kind. The vertex array remembers the index buffer, so binding it is
// enough to draw; indexCount counts indices, not triangles.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
};

// Eight packed floats, 32 bytes. init() gives the offsets of u and r as the plain numbers 8 and
// 16, so a change in the order or type of these fields must be made there too.
struct OverlayVertex {
    float x, y, u, v, r, g, b, a;
};

// A depth-only framebuffer drawing into a fresh depth texture of w x h; false when the
// driver finds it incomplete. The default framebuffer is bound again on return.
bool makeDepthTarget(int w, int h, GLuint& tex, GLuint& fbo) {
    // New names are written over whatever `tex` and `fbo` held, so a caller replacing an old
    // target deletes it first, as drawSceneDepth does.
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Without mipmaps the default minifying filter would leave the texture incomplete, and GLES 3
    // does not filter plain depth textures linearly, so both filters are nearest.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // glDrawBuffers, not glDrawBuffer: GLES 3 has only the former.
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour output and reading are both switched off for this
    // framebuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Used in two steps: the constructor only stores the asset root, and init() creates the GL objects
// and must succeed before draw(). All calls, the destructor included, need the same GL context to
// be current.
class GlBackend final : public RenderBackend {
public:
    explicit GlBackend(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}
    ~GlBackend() override;

    bool init(std::string& error);
    void draw(const FrameData& f, const Overlay* overlay,
              const std::vector<std::string>& debugText) override;
    bool screenshot(const std::string& file, std::string& error) override;

private:
    void uploadInstances(const FrameData& f);
    void pointInstances(GLuint vao, size_t firstInstance);
    void drawShadows(const FrameData& f, const Matrix4& lightVp);
    void drawSky(const FrameData& f, const Matrix4& viewProj);
    void drawMeshes(const FrameData& f, const Matrix4& viewProj, const Matrix4& lightVp);
    void drawSceneDepth(const FrameData& f, const Matrix4& viewProj);
    void drawParticles(const FrameData& f, const Matrix4& viewProj);
    void drawOverlay(const FrameData& f, const Overlay* overlay,
                     const std::vector<std::string>& debugText);
    void flushOverlay(std::vector<OverlayVertex>& verts, GLuint texture);
    GLuint materialTexture(const std::string& path);
    GLint loc(GLuint prog, const char* name) { return glGetUniformLocation(prog, name); }

    std::string assetRoot_;
    GLuint meshProg_ = 0, depthProg_ = 0, skyProg_ = 0, particleProg_ = 0, overlayProg_ = 0;
    GpuMesh meshes_[kMeshKindCount];
    GLuint instanceVbo_ = 0;
    // Counted in instances, not bytes. It only grows, so a quiet frame after a busy one does not
    // reallocate.
    size_t instanceCapacity_ = 0;
    // For batch i of the current frame, the index of its first instance in the shared buffer. It
    // is parallel to FrameData::batches, and the three passes that draw meshes read it, so
    // uploadInstances has to run before them.
    std::vector<size_t> batchFirst_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    // The scene's depth at half size, for the particles to fade against.
    GLuint sceneDepthFbo_ = 0, sceneDepthTex_ = 0;
    // The size of the depth target now held: 0 until particles are first drawn, and -1 after a
    // failed creation, which drawParticles takes as the sign to draw without soft edges.
    int sceneDepthW_ = 0, sceneDepthH_ = 0;
    GLuint quadVao_ = 0, quadVbo_ = 0;  // sky: one big triangle
    GLuint particleVao_ = 0, particleCorners_ = 0, particleVbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    // By material path. A stored 0 means that loading failed, so the path is not tried again.
    std::map<std::string, GLuint> textures_;
    std::vector<GLuint> overlayTextures_;
    // The version of each overlay image last sent to GL, index for index with overlayTextures_.
    std::vector<uint32_t> overlayVersions_;
    // The viewport of the last draw(), at least 1 x 1 from then on. The offscreen passes use it to
    // restore the viewport, and screenshot() to size its read.
    int width_ = 0, height_ = 0;
};

// GL ignores the name 0 in these delete calls, so members that init() never reached need no
// checks; the same goes for materials cached as 0.
GlBackend::~GlBackend() {
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    GLuint buffers[] = {instanceVbo_, quadVbo_, particleCorners_, particleVbo_, overlayVbo_};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {quadVao_, particleVao_, overlayVao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &sceneDepthFbo_);
    glDeleteTextures(1, &sceneDepthTex_);
    for (auto& [path, t] : textures_)
        glDeleteTextures(1, &t);
    if (!overlayTextures_.empty())
        glDeleteTextures(static_cast<GLsizei>(overlayTextures_.size()), overlayTextures_.data());
    for (GLuint p : {meshProg_, depthProg_, skyProg_, particleProg_, overlayProg_})
        glDeleteProgram(p);
}

// Builds what stays the same between frames. A failed step returns false with the reason in
// `error`; what was already stored in members is left for the destructor.
bool GlBackend::init(std::string& error) {
    meshProg_ = program(shaders::kMeshVertex, shaders::kMeshFragment, error);
    depthProg_ = program(shaders::kDepthVertex, shaders::kDepthFragment, error);
    skyProg_ = program(shaders::kSkyVertex, shaders::kSkyFragment, error);
    particleProg_ = program(shaders::kParticleVertex, shaders::kParticleFragment, error);
    overlayProg_ = program(shaders::kOverlayVertex, shaders::kOverlayFragment, error);
    // Checked only after all five programs were tried, so `error` holds the logs of each one that
    // failed.
    if (!meshProg_ || !depthProg_ || !skyProg_ || !particleProg_ || !overlayProg_) return false;

    glGenBuffers(1, &instanceVbo_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = buildMesh(static_cast<MeshKind>(k));
        GpuMesh& m = meshes_[k];
        // The vertex array records the attribute layout, the buffer bound when each pointer is
        // set, and the index buffer. It must therefore be bound before any of the setup below.
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, u)));
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        // Locations 3 to 6 take the instance's matrix and 7 its colour, each advancing once per
        // instance. Their pointers are not set here because they differ per batch; pointInstances
        // does that before each draw.
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }

    if (!makeDepthTarget(kShadowSize, kShadowSize, shadowTex_, shadowFbo_)) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }

    // One triangle larger than the screen: its long edge runs from (3, -1) to (-1, 3) through the
    // corner (1, 1), so it covers the whole -1..1 square without a diagonal seam.
    const float tri[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &quadVao_);
    glBindVertexArray(quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // A unit square around the origin as two triangles. The six corners are shared by all
    // particles, while the Billboard attributes below advance once per particle.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f,  0.5f,
                             -0.5f, -0.5f, 0.5f, 0.5f,  -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleCorners_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // The pointers are tied to the buffer's name, not its storage, so drawParticles can refill
    // particleVbo_ each time without setting them again.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                          reinterpret_cast<void*>(offsetof(Billboard, color)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &overlayVao_);
    glBindVertexArray(overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    return true;
}

// A repeating, mipmapped RGBA texture.
static GLuint uploadTexture(int w, int h, const unsigned char* pixels) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // RGBA rows are a multiple of four bytes at any width, so GL's default unpack alignment fits.
    // The mipmaps are built from this level and so have to come after it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
}

// Returns the GL texture for a material's path, loading it on first use. Painted textures are
// recognised by their path before the disk is tried. A first load also leaves the new texture
// bound on the active unit, so drawMeshes binds its own after this call.
GLuint GlBackend::materialTexture(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    GLuint tex = 0;
    int w = 0, h = 0, n = 0;
    std::string file = assetRoot_ + "/" + path;
    if (isProceduralTexture(path)) {
        TextureImage img;
        if (makeProceduralTexture(path, img))
            tex = uploadTexture(img.width, img.height, img.rgba.data());
        else
            Log::warning("texture " + path + ": no such painted texture; drawn without it");
    } else if (unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4)) {
        tex = uploadTexture(w, h, pixels);
        stbi_image_free(pixels);
    } else {
        Log::warning("texture " + path + ": cannot read " + file + "; drawn without it");
    }
    // Failures are stored as well. The warning then appears once per path, and a bad file is not
    // read again for each batch and frame.
    textures_[path] = tex;
    return tex;
}

// Packs the instances of all batches one after another into a single buffer and notes where each
// begins. Batches of 3, 0 and 5 instances start at 0, 3 and 3, with a total of 8.
void GlBackend::uploadInstances(const FrameData& f) {
    batchFirst_.clear();
    size_t total = 0;
    for (const MeshBatch& b : f.batches) {
        batchFirst_.push_back(total);
        total += b.instances.size();
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (total > instanceCapacity_) {
        // Doubling keeps a slowly growing scene from reallocating each frame: from a capacity of
        // 100, a need of 120 gives 200, while a need of 500 gives 500. The old contents are lost,
        // which does not matter because all batches are written again below.
        instanceCapacity_ = std::max(total, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(MeshInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const auto& inst = f.batches[i].instances;
        if (inst.empty()) continue;
        glBufferSubData(GL_ARRAY_BUFFER,
                        static_cast<GLintptr>(batchFirst_[i] * sizeof(MeshInstance)),
                        static_cast<GLsizeiptr>(inst.size() * sizeof(MeshInstance)), inst.data());
    }
}

// Points a mesh's per-instance attributes at one batch inside the shared instance buffer.
void GlBackend::pointInstances(GLuint vao, size_t firstInstance) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // With a buffer bound, GL reads this pointer as a byte offset. Moving the attributes is how a
    // batch starts in mid-buffer, since neither GL 3.3 nor GLES 3 can draw from a base instance.
    const char* base = reinterpret_cast<const char*>(firstInstance * sizeof(MeshInstance));
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), base + c * 16);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          base + offsetof(MeshInstance, color));
}

// Renders the casters' depth as the light sees them into the shadow map. It needs uploadInstances
// first, and face culling enabled, which draw() sees to.
void GlBackend::drawShadows(const FrameData& f, const Matrix4& lightVp) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProg_);
    glUniformMatrix4fv(loc(depthProg_, "uLightViewProj"), 1, GL_FALSE, lightVp.m.data());
    // Back faces into the map: thin acne-free shadows on lit faces.
    glCullFace(GL_FRONT);
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const MeshBatch& b = f.batches[i];
        // Planes cast nothing: they are one-sided ground, and with front faces culled their single
        // side would not be drawn as a closed shape's back is.
        if (!b.castShadows || b.instances.empty() || b.mesh == MeshKind::Plane) continue;
        const GpuMesh& m = meshes_[static_cast<int>(b.mesh)];
        pointInstances(m.vao, batchFirst_[i]);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
    }
    // The later passes count on back-face culling, the default framebuffer and the full viewport,
    // so all three are put back.
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

// Fills the background ahead of the meshes. With depth testing and depth writes off, the triangle
// covers the whole view and leaves the cleared depth alone, so any mesh within the clip planes
// draws over it.
void GlBackend::drawSky(const FrameData& f, const Matrix4& viewProj) {
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(skyProg_);
    Matrix4 inv = viewProj.inverse();
    glUniformMatrix4fv(loc(skyProg_, "uInvViewProj"), 1, GL_FALSE, inv.m.data());
    glUniform3f(loc(skyProg_, "uTop"), f.skyTop.r, f.skyTop.g, f.skyTop.b);
    glUniform3f(loc(skyProg_, "uHorizon"), f.skyHorizon.r, f.skyHorizon.g, f.skyHorizon.b);
    glBindVertexArray(quadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Draws the batches with their materials, lit by the directional light and up to four point
// lights. Uniforms that hold for the whole frame are set once, those of the material per batch.
void GlBackend::drawMeshes(const FrameData& f, const Matrix4& viewProj, const Matrix4& lightVp) {
    GLuint p = meshProg_;
    glUseProgram(p);
    glUniformMatrix4fv(loc(p, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniformMatrix4fv(loc(p, "uLightViewProj"), 1, GL_FALSE, lightVp.m.data());
    glUniform3f(loc(p, "uLightDir"), f.lightDirection.x, f.lightDirection.y, f.lightDirection.z);
    glUniform3f(loc(p, "uLightColor"), f.lightColor.r, f.lightColor.g, f.lightColor.b);
    glUniform3f(loc(p, "uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
    glUniform3f(loc(p, "uCameraPos"), f.camera.position.x, f.camera.position.y,
                f.camera.position.z);
    glUniform3f(loc(p, "uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b);
    glUniform2f(loc(p, "uFog"), f.fogStart, f.fogEnd);
    // When shadows are off, draw() skips the shadow pass and the map keeps old contents, so the
    // shader is told through this value.
    glUniform1f(loc(p, "uShadowOn"), f.shadows ? 1.0f : 0.0f);
    glUniform2f(loc(p, "uShadowTexel"), 1.0f / kShadowSize, 1.0f / kShadowSize);
    // Samplers take texture unit numbers, not texture names: the material's texture goes on unit 0
    // and the shadow map on unit 1.
    glUniform1i(loc(p, "uTexture"), 0);
    glUniform1i(loc(p, "uShadowMap"), 1);
    // The arrays below have room for four lights. With six in the frame, the first four in list
    // order are used and the rest are left out.
    int lights = static_cast<int>(std::min<size_t>(f.pointLights.size(), 4));
    glUniform1i(loc(p, "uPointCount"), lights);
    float pos[16] = {}, col[12] = {};
    for (int i = 0; i < lights; ++i) {
        const PointLight& l = f.pointLights[i];
        pos[i * 4 + 0] = l.position.x, pos[i * 4 + 1] = l.position.y, pos[i * 4 + 2] = l.position.z;
        // The fourth component carries the light's range; positions take four floats per light and
        // colours three.
        pos[i * 4 + 3] = l.range;
        col[i * 3 + 0] = l.color.r, col[i * 3 + 1] = l.color.g, col[i * 3 + 2] = l.color.b;
    }
    glUniform4fv(loc(p, "uPointPos"), 4, pos);
    glUniform3fv(loc(p, "uPointColor"), 4, col);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // Unit 0 is made active again because the loop below, materialTexture included, binds textures
    // on whichever unit is active.
    glActiveTexture(GL_TEXTURE0);

    // Looked up once before the loop, as finding a uniform by name for each batch would repeat the
    // same work.
    GLint roughness = loc(p, "uRoughness"), emission = loc(p, "uEmission"),
          useTex = loc(p, "uUseTexture"), texWorld = loc(p, "uTexWorld");
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const MeshBatch& b = f.batches[i];
        if (b.instances.empty()) continue;
        // A batch with instances must have a material, since the pointer is followed without a
        // check.
        const Material& m = *b.material;
        glUniform1f(roughness, m.roughness);
        glUniform1f(emission, m.emission);
        // A material without a texture and one whose texture failed to load both end up with 0
        // here, and are drawn untextured.
        GLuint tex = m.texture.empty() ? 0 : materialTexture(m.texture);
        glUniform1f(useTex, tex ? 1.0f : 0.0f);
        glUniform1f(texWorld, m.textureScale);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The plane is one-sided ground; everything else is closed and culled. A rim shows
        // its back faces only, so the object inside it stays seen.
        if (b.mesh == MeshKind::Plane) glDisable(GL_CULL_FACE);
        if (b.outline) glCullFace(GL_FRONT);
        const GpuMesh& gm = meshes_[static_cast<int>(b.mesh)];
        pointInstances(gm.vao, batchFirst_[i]);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        // Culling is put back after each batch, so the next one starts from the same state
        // whatever its mesh or outline flag.
        if (b.outline) glCullFace(GL_BACK);
        if (b.mesh == MeshKind::Plane) glEnable(GL_CULL_FACE);
    }
}

// Draws the depth of the opaque scene from the camera into a half-size texture for the particles.
// The default framebuffer's depth cannot be bound as a texture, hence the second pass. It reuses
// the instances uploaded for this frame.
void GlBackend::drawSceneDepth(const FrameData& f, const Matrix4& viewProj) {
    // Integer halves, never below 1: a 1281 x 721 view gets a 640 x 360 target. It is rebuilt only
    // when this size changes.
    int w = std::max(1, width_ / 2), h = std::max(1, height_ / 2);
    if (w != sceneDepthW_ || h != sceneDepthH_) {
        glDeleteFramebuffers(1, &sceneDepthFbo_);
        glDeleteTextures(1, &sceneDepthTex_);
        sceneDepthW_ = w, sceneDepthH_ = h;
        if (!makeDepthTarget(w, h, sceneDepthTex_, sceneDepthFbo_)) {
            Log::warning("the scene depth framebuffer is incomplete: particles stay hard-edged");
            sceneDepthW_ = sceneDepthH_ = -1;
        }
    }
    if (sceneDepthW_ <= 0) return;
    // The shadow pass's program, seen from the camera: the same depths the meshes write.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneDepthFbo_);
    glViewport(0, 0, w, h);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProg_);
    glUniformMatrix4fv(loc(depthProg_, "uLightViewProj"), 1, GL_FALSE, viewProj.m.data());
    for (size_t i = 0; i < f.batches.size(); ++i) {
        const MeshBatch& b = f.batches[i];
        // A rim is no surface: particles behind it must not fade against it.
        if (b.instances.empty() || b.outline) continue;
        if (b.mesh == MeshKind::Plane) glDisable(GL_CULL_FACE);
        const GpuMesh& m = meshes_[static_cast<int>(b.mesh)];
        pointInstances(m.vao, batchFirst_[i]);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instances.size()));
        if (b.mesh == MeshKind::Plane) glEnable(GL_CULL_FACE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

// Draws the three particle lists as camera-facing or flat quads, blended over the finished meshes.
// A frame without particles returns before the extra depth pass.
void GlBackend::drawParticles(const FrameData& f, const Matrix4& viewProj) {
    if (f.alphaParticles.empty() && f.additiveParticles.empty() && f.flatParticles.empty()) return;
    // This has to come before the setup below, because it switches the program, the vertex array
    // and the framebuffer.
    drawSceneDepth(f, viewProj);
    glUseProgram(particleProg_);
    glUniformMatrix4fv(loc(particleProg_, "uViewProj"), 1, GL_FALSE, viewProj.m.data());
    glUniform1i(loc(particleProg_, "uSceneDepth"), 2);
    glUniform2f(loc(particleProg_, "uViewport"), static_cast<float>(width_),
                static_cast<float>(height_));
    glUniform2f(loc(particleProg_, "uClip"), f.camera.nearClip, f.camera.farClip);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sceneDepthTex_);
    glActiveTexture(GL_TEXTURE0);
    // The camera's own right and up axes in world space; quads spanned by them face the viewer.
    Vector3 right = f.camera.rotation * Vector3::right(), up = f.camera.rotation * Vector3::up();
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Particles are still tested against the meshes' depth but write none, so overlapping ones
    // blend rather than cut each other off.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Marks on the ground first, lying flat: they would fade out entirely against the
    // surface they lie on, so they are not soft.
    for (const auto* list : {&f.flatParticles, &f.alphaParticles, &f.additiveParticles}) {
        if (list->empty()) continue;
        bool flat = list == &f.flatParticles;
        // Flat marks span the world's x and z axes instead of the camera's, which lays them on the
        // ground plane whichever way the camera looks.
        Vector3 r = flat ? Vector3::right() : right, u = flat ? Vector3::forward() : up;
        glUniform3f(loc(particleProg_, "uCamRight"), r.x, r.y, r.z);
        glUniform3f(loc(particleProg_, "uCamUp"), u.x, u.y, u.z);
        glUniform1f(loc(particleProg_, "uSoftOn"), !flat && sceneDepthW_ > 0 ? 1.0f : 0.0f);
        // Additive particles add their alpha-weighted colour to what is there and so only
        // brighten; the other two lists mix with it by alpha.
        if (list == &f.additiveParticles)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Fills particleVbo_, which is still bound from above. Giving the buffer new storage for
        // each list lets the driver keep the data of the previous draw until it is done with it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->size() * sizeof(Billboard)),
                     list->data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(list->size()));
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws the collected vertices with one texture, or in plain colour for 0, and empties the list
// for the next run. It relies on drawOverlay having bound the program, vertex array and buffer.
void GlBackend::flushOverlay(std::vector<OverlayVertex>& verts, GLuint texture) {
    if (verts.empty()) return;
    glUniform1f(loc(overlayProg_, "uUseTexture"), texture ? 1.0f : 0.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(OverlayVertex)),
                 verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    verts.clear();
}

// Draws the overlay's quads and then the debug text over the scene, in pixels with y growing
// upwards. Depth testing is off, so what comes later covers what came before.
void GlBackend::drawOverlay(const FrameData&, const Overlay* overlay,
                            const std::vector<std::string>& debugText) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProg_);
    glUniform2f(loc(overlayProg_, "uScreen"), static_cast<float>(width_),
                static_cast<float>(height_));
    glUniform1i(loc(overlayProg_, "uTexture"), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    std::vector<OverlayVertex> verts;
    auto quad = [&](float x, float y, float w, float h, Color c, float u0, float v0, float u1,
                    float v1) {
        // v0 is the image's top row: the quad's upper edge.
        OverlayVertex a{x, y, u0, v1, c.r, c.g, c.b, c.a}, b{x + w, y, u1, v1, c.r, c.g, c.b, c.a},
            d{x + w, y + h, u1, v0, c.r, c.g, c.b, c.a}, e{x, y + h, u0, v0, c.r, c.g, c.b, c.a};
        verts.insert(verts.end(), {a, b, d, a, d, e});
    };
    if (overlay) {
        const auto& texs = overlay->textures();
        // GL textures are matched to the overlay's by index, and names are made only for the new
        // tail. A shorter list leaves the surplus textures in place until the destructor.
        if (overlayTextures_.size() < texs.size()) {
            size_t old = overlayTextures_.size();
            overlayTextures_.resize(texs.size());
            // New slots start at version 0, so an image counts as changed once its version is
            // something else.
            overlayVersions_.resize(texs.size(), 0);
            glGenTextures(static_cast<GLsizei>(texs.size() - old), overlayTextures_.data() + old);
        }
        for (size_t i = 0; i < texs.size(); ++i) {
            if (overlayVersions_[i] == texs[i].version) continue;
            overlayVersions_[i] = texs[i].version;
            glBindTexture(GL_TEXTURE_2D, overlayTextures_[i]);
            // GL would read past the end of too short a pixel buffer, so such an image becomes an
            // empty 0 x 0 texture. A 64 x 32 image needs 64 * 32 * 4 = 8192 bytes.
            bool ok =
                texs[i].rgba.size() >= static_cast<size_t>(texs[i].width) * texs[i].height * 4;
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, ok ? texs[i].width : 0,
                         ok ? texs[i].height : 0, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         ok ? texs[i].rgba.data() : nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        GLuint current = 0;
        for (const OverlayQuad& q : overlay->quads()) {
            // An index outside the list, such as -1, gives 0, which flushOverlay draws as plain
            // colour.
            GLuint tex = q.texture >= 0 && q.texture < static_cast<int>(overlayTextures_.size())
                             ? overlayTextures_[q.texture]
                             : 0;
            // Quads are batched only while the texture stays the same, since sorting them would
            // change which covers which. Textures 1, 1, 2, 1 make three draws; the first flush,
            // with nothing collected, does nothing.
            if (tex != current) flushOverlay(verts, current);
            current = tex;
            quad(q.x, q.y, q.w, q.h, q.color, q.u0, q.v0, q.u1, q.v1);
        }
        flushOverlay(verts, current);
    }
    if (!debugText.empty()) {
        // The built-in bitmap font is made of rectangles: drawn as flat quads, scaled up.
        const float scale = 2.0f, lineHeight = 12.0f * scale, margin = 8.0f;
        // Text starts 8 pixels below the upper edge. In a 720 pixel high view, top is 712, and
        // three lines give boxH = 24 * 3 + 8 = 80, so the dark box runs from y = 632 to 716.
        float top = static_cast<float>(height_) - margin;
        float widest = 0;
        for (const auto& line : debugText)
            widest = std::max(
                widest, static_cast<float>(stb_easy_font_width(const_cast<char*>(line.c_str()))));
        float boxH = lineHeight * static_cast<float>(debugText.size()) + margin;
        quad(margin * 0.5f, top - boxH, widest * scale + margin * 1.5f, boxH + margin * 0.5f,
             {0, 0, 0, 0.6f}, 0, 0, 1, 1);
        // Room for 65536 / 64 = 1024 rectangles per line of text; stb_easy_font stops there and
        // drops the rest. Being static, it keeps 64 KB off the stack and is reused for each line.
        static char buffer[65536];
        for (size_t li = 0; li < debugText.size(); ++li) {
            int n = stb_easy_font_print(0, 0, const_cast<char*>(debugText[li].c_str()), nullptr,
                                        buffer, sizeof buffer);
            float baseY = top - lineHeight * static_cast<float>(li);
            // Four vertices of 16 bytes (x, y, z, colour) per rectangle, y growing downwards.
            for (int qi = 0; qi < n; ++qi) {
                float* v0 = reinterpret_cast<float*>(buffer + qi * 64);
                // Vertex 2, at byte 32, is the corner opposite vertex 0, so these two are enough
                // to describe the rectangle.
                float* v2 = reinterpret_cast<float*>(buffer + qi * 64 + 32);
                float x0 = v0[0] * scale + margin, x1 = v2[0] * scale + margin;
                // Turns the font's downward y into the overlay's upward one, so the lower edge
                // comes from v2. On the second line of a 720 pixel view baseY is 688, and a
                // rectangle from 2 to 3 lands at 682 to 684.
                float y0 = baseY - v2[1] * scale, y1 = baseY - v0[1] * scale;
                quad(x0, y0, x1 - x0, y1 - y0, {1, 1, 0.6f, 1}, 0, 0, 1, 1);
            }
        }
        flushOverlay(verts, 0);
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// Draws one frame into the default framebuffer. `overlay` may be null, and without a camera the
// scene passes are skipped and only the overlay and debug text appear, on black.
void GlBackend::draw(const FrameData& f, const Overlay* overlay,
                     const std::vector<std::string>& debugText) {
    width_ = std::max(1, f.viewportWidth);
    height_ = std::max(1, f.viewportHeight);
    glViewport(0, 0, width_, height_);
    // Set again each frame, because the passes assume this state and only restore what they change
    // themselves.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    Color bg = f.hasCamera ? f.clearColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasCamera) {
        Matrix4 viewProj = f.camera.projectionMatrix() * f.camera.viewMatrix();
        Matrix4 lightVp = lightViewProj(f);
        // The order matters from here on: the instances must be uploaded before any mesh pass, the
        // shadow map drawn before the meshes sample it, and the blended particles come last, over
        // finished surfaces.
        uploadInstances(f);
        if (f.shadows) drawShadows(f, lightVp);
        drawSky(f, viewProj);
        drawMeshes(f, viewProj, lightVp);
        drawParticles(f, viewProj);
    }
    drawOverlay(f, overlay, debugText);
    glBindVertexArray(0);
}

// Reads back the last drawn frame and writes it to `file`. It uses the size kept by draw(), so it
// has to follow one, while the picture is still in the framebuffer.
bool GlBackend::screenshot(const std::string& file, std::string& error) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom to top, PNG rows top to bottom; the alpha is forced opaque.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + static_cast<size_t>(height_ - 1 - y) * row,
                    pixels.data() + y * row, row);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    // A ".jpg" is a photograph for the menus (a tenth of a PNG's bytes); anything else a PNG.
    bool jpeg = file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
    int written = jpeg ? stbi_write_jpg(file.c_str(), width_, height_, 4, flipped.data(), 85)
                       : stbi_write_png(file.c_str(), width_, height_, 4, flipped.data(),
                                        static_cast<int>(row));
    if (!written) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace

// Builds the backend on the GL context that is current. When init() fails it returns null with the
// reason in `error`, and the half-built backend frees its GL objects as it goes out of scope.
std::unique_ptr<RenderBackend> makeGlBackend(const std::string& assetRoot, std::string& error) {
    auto backend = std::make_unique<GlBackend>(assetRoot);
    if (!backend->init(error)) return nullptr;
    return backend;
}

}  // namespace sb
