#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/camera_math.h"
#include "platform/render/fps_counter.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/particle_sim.h"
#include "platform/scene/ref.h"
#include "platform/scene/world_module.h"

namespace sb {

class Entity;
class LineRenderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class ParticleEffect;
class Light;
class RenderSettings;
class Overlay;

struct MeshInstance {
    Matrix4 model;
    Color color;
};

// All instances of one mesh with one material: one instanced draw.
struct MeshBatch {
    MeshKind mesh = MeshKind::Box;
    const Material* material = nullptr;
    bool castShadows = true;
    // A rim drawn round a highlighted object: its back faces, grown a little, in one flat
    // colour, so only the part reaching past the object shows.
    bool outline = false;
    std::vector<MeshInstance> instances;
};

struct Billboard {
    Vector3 position;
    float size;
    Color color;
};

struct PointLight {
    Vector3 position;
    Color color;
    float range;
};

// Everything one frame draws, gathered from the scene without touching any graphics API.
struct FrameData {
    int viewportWidth = 1280, viewportHeight = 720;
    bool hasCamera = false;
    CameraView camera;
    Color clearColor;
    Vector3 lightDirection{0.3f, -1.0f, 0.4f};  // towards where the light goes, unit length
    Color lightColor{1, 1, 1, 1};
    bool shadows = true;
    Color ambient, skyTop, skyHorizon, fogColor;
    float fogStart = 40, fogEnd = 160;
    std::vector<MeshBatch> batches;
    std::vector<Billboard> alphaParticles;
    std::vector<Billboard> additiveParticles;
    std::vector<Billboard> flatParticles;  // lying on the ground, alpha-blended
    std::vector<PointLight> pointLights;   // the strongest few flashes
    size_t instanceCount = 0;
};

// What an instant replay draws while it shows the past over the held world: the effects of
// that moment in place of the live ones, and copies of bodies that are gone by now.
struct ShownPast {
    struct Effect {
        const ParticleLook* look;
        const ParticleSim* sim;
        Vector3 at;  // where its flash shines
    };
    struct Shape {
        MeshKind mesh;
        const Material* material;
        MeshInstance instance;
    };
    std::vector<Effect> effects;
    std::vector<Shape> shapes;
};

// Lines of the debug overlay beyond the renderer's own (body counts from physics, ...).
// Sources register a function that returns text; the overlay shows it each frame.
struct DebugStats {
    static int addSource(std::function<std::string()> source);
    static void removeSource(int id);
    // Seconds spent this frame in a named part ("physics"); summed until the overlay reads it.
    static void addTime(const std::string& part, double seconds);
    static std::vector<std::string> lines();
    static std::map<std::string, double> takeTimes();
};

// A picture of the drawn scene, rows from the top, RGBA.
struct ViewPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Shrinks a picture by whole-pixel boxes to at most maxWidth wide, keeping its shape.
ViewPicture shrinkPicture(const ViewPicture& in, int maxWidth);

// The graphics side of the renderer. Headless runs have none at all.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void draw(const FrameData& frame, const Overlay* overlay,
                      const std::vector<std::string>& debugText) = 0;
    // Writes the frame last drawn as a PNG; false with the reason on failure.
    virtual bool screenshot(const std::string& file, std::string& error) = 0;
    // The frame last drawn, opaque.
    virtual ViewPicture readFrame() = 0;
};

// Frame step 8: gathers what to draw and hands it to the backend. Mesh renderers, figures
// and effects register themselves here while they are enabled and active.
class Renderer : public WorldModule {
public:
    static constexpr int kMaxPointLights = 4;

    void setBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
    bool hasBackend() const { return backend_ != nullptr; }

    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(LineRenderer& r);
    void remove(LineRenderer& r);
    void add(SkinnedMeshRenderer& r);
    void remove(SkinnedMeshRenderer& r);
    void add(ParticleEffect& e);
    void remove(ParticleEffect& e);
    void add(Light& l) { lights_.push_back(&l); }
    void remove(Light& l) { std::erase(lights_, &l); }
    void add(RenderSettings& s) { settings_.push_back(&s); }
    void remove(RenderSettings& s) { std::erase(settings_, &s); }
    size_t meshRendererCount() const { return meshes_.size(); }

    // Draws a bright rim round every mesh and figure in an entity's tree (a body the player
    // holds) until it is taken off or the entity goes.
    void addOutline(Entity& e);
    void removeOutline(Entity& e);
    bool outlined(const Entity& e) const;
    // How far the rim reaches past the object's surface, in metres.
    static constexpr float kOutlineWidth = 0.04f;

    // Draws `past` (kept by the caller) instead of the live effects, and its shapes beside the
    // scene's, until called with nullptr.
    void showPast(const ShownPast* past) { past_ = past; }

    // Fills `out` from the world (reusing its storage).
    void collect(World& world, FrameData& out) const;
    void render(World& world) override;

    // The next drawn frame is written to `file`; the result is reported through `done`.
    void requestScreenshot(std::string file,
                           std::function<void(bool ok, const std::string& error)> done);
    // The frame last drawn, top row first and opaque (a video clip's frames); empty
    // without a backend.
    ViewPicture readFrame() { return backend_ ? backend_->readFrame() : ViewPicture{}; }
    // The next frame's scene without the overlay, at most maxWidth wide, goes to `done`;
    // at once with an empty picture where nothing is drawn (headless).
    void requestViewPicture(int maxWidth, std::function<void(ViewPicture)> done);
    void setDebugOverlay(bool on) { debugOverlay_ = on; }
    bool debugOverlay() const { return debugOverlay_; }
    void toggleDebugOverlay() { debugOverlay_ = !debugOverlay_; }

private:
    template <class T>
    static void addSlot(std::vector<T*>& list, T& item, int& slot);
    template <class T>
    static void removeSlot(std::vector<T*>& list, int& slot);
    std::vector<std::string> debugLines(World& world);
    bool insideOutline(const Entity& e) const;
    void collectOutlines(FrameData& f, size_t& used) const;
    static void collectEffect(FrameData& f, const ParticleLook& look, const ParticleSim& sim,
                              Vector3 at);

    std::unique_ptr<RenderBackend> backend_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<LineRenderer*> lines_;
    std::vector<SkinnedMeshRenderer*> figures_;
    std::vector<ParticleEffect*> effects_;
    std::vector<Light*> lights_;
    std::vector<RenderSettings*> settings_;
    std::vector<Ref<Entity>> outlines_;
    const ShownPast* past_ = nullptr;
    FrameData frame_;
    std::string screenshotFile_;
    std::function<void(bool, const std::string&)> screenshotDone_;
    std::function<void(ViewPicture)> pictureDone_;
    int pictureWidth_ = 0;
    bool debugOverlay_ = false;
    double lastRenderSeconds_ = 0.0;
    FpsCounter fps_;
};

}  // namespace sb
