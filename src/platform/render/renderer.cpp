/*
 * Turns the world into one frame of draw data and passes it to the backend. Components enter and
 * leave the renderer's lists as they are enabled and disabled; render then has collect sort them
 * into batches, particles and lights, draws the result, and serves any picture or screenshot
 * requested since the last frame. The frame data is kept between frames, so its storage is reused
 * and the debug text can count what was gathered. Timings pile up in a shared registry until a
 * render takes them out.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/limb.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/particle_effect.h"
#include "platform/render/render_settings.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

namespace {

// Ids count up from 1 and are not given out twice, so removing an id that is already gone cannot
// hit another source.
struct DebugRegistry {
    std::vector<std::pair<int, std::function<std::string()>>> sources;
    std::map<std::string, double> times;
    int next = 1;
};
// Created on first use, so it also works for callers that run during static initialisation.
DebugRegistry& debugRegistry() {
    static DebugRegistry r;
    return r;
}

Color tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Finds or opens the batch for a mesh and material; consecutive renderers often share one.
MeshBatch& batchFor(FrameData& f, size_t& used, MeshKind mesh, const Material* m, bool shadows) {
    // Only the first `used` batches belong to this frame; later ones are left from the previous
    // frame and get taken over. Materials are compared by address, so two equal materials still
    // make two batches. Use the returned reference before the next call, since opening a batch may
    // move the others.
    for (size_t i = 0; i < used; ++i) {
        MeshBatch& b = f.batches[i];
        if (b.mesh == mesh && b.material == m && b.castShadows == shadows) return b;
    }
    if (used == f.batches.size()) f.batches.emplace_back();
    MeshBatch& b = f.batches[used++];
    b.mesh = mesh;
    b.material = m;
    b.castShadows = shadows;
    // A batch taken over may have held outlines last frame. Clearing the instances keeps their
    // memory for this one.
    b.outline = false;
    b.instances.clear();
    return b;
}

const Material& outlineMaterial() {
    static const Material m = [] {
        Material o;
        o.color = {1.0f, 0.82f, 0.2f, 1.0f};
        o.emission = 1.0f;  // flat, whatever the light: it must read against any ground
        return o;
    }();
    return m;
}

// The instance grown by `width` on every side: each axis of the mesh (a unit mesh, scaled
// by the model matrix) gains twice the width, so thin and thick objects get one rim.
Matrix4 grown(const Matrix4& model, float width) {
    // For an axis scaled to length 2 and a width of 0.05 the factor is 1 + 0.1 / 2 = 1.05, giving
    // 2.1, which is 0.05 more at each end. An axis squashed to nothing keeps factor 1 instead of
    // dividing by zero.
    float s[3];
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 column{model.at(0, axis), model.at(1, axis), model.at(2, axis)};
        float length = column.magnitude();
        s[axis] = length > 1e-6f ? 1.0f + 2.0f * width / length : 1.0f;
    }
    // Multiplying on the right scales along the mesh's own axes, before the model's rotation.
    return model * Matrix4::trs({}, Quaternion::identity(), {s[0], s[1], s[2]});
}

}  // namespace

int DebugStats::addSource(std::function<std::string()> source) {
    auto& r = debugRegistry();
    r.sources.emplace_back(r.next, std::move(source));
    return r.next++;
}

void DebugStats::removeSource(int id) {
    std::erase_if(debugRegistry().sources, [id](const auto& s) { return s.first == id; });
}

void DebugStats::addTime(const std::string& part, double seconds) {
    debugRegistry().times[part] += seconds;
}

// Sources run in the order they were added. A source must not add or remove sources while it runs,
// because the list is being walked.
std::vector<std::string> DebugStats::lines() {
    std::vector<std::string> out;
    for (const auto& [id, source] : debugRegistry().sources)
        out.push_back(source());
    return out;
}

// Leaves an empty map behind, so each call returns what was added since the one before, and a
// second caller in the same frame would find nothing.
std::map<std::string, double> DebugStats::takeTimes() {
    return std::exchange(debugRegistry().times, {});
}

template <class T>
void Renderer::addSlot(std::vector<T*>& list, T& item, int& slot) {
    // A slot of 0 or more means the item is already listed, so adding it twice has no effect. The
    // list holds plain pointers: an item must be removed before it is destroyed.
    if (slot >= 0) return;
    slot = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void Renderer::removeSlot(std::vector<T*>& list, int& slot) {
    // Removes in constant time by moving the last item into the gap: taking A from A, B, C leaves
    // C, B, with C's slot now 0. The order of the list is therefore not kept.
    if (slot < 0) return;
    T* last = list.back();
    list[slot] = last;
    last->slot_ = slot;
    list.pop_back();
    // Has to come last: when the item is itself the last one, the assignment to `last->slot_`
    // above writes to this same slot.
    slot = -1;
}

void Renderer::add(MeshRenderer& r) {
    addSlot(meshes_, r, r.slot_);
}
void Renderer::remove(MeshRenderer& r) {
    removeSlot(meshes_, r.slot_);
}
void Renderer::add(LineRenderer& r) {
    addSlot(lines_, r, r.slot_);
}
void Renderer::remove(LineRenderer& r) {
    removeSlot(lines_, r.slot_);
}
void Renderer::add(SkinnedMeshRenderer& r) {
    addSlot(figures_, r, r.slot_);
}
void Renderer::remove(SkinnedMeshRenderer& r) {
    removeSlot(figures_, r.slot_);
}
void Renderer::add(ParticleEffect& e) {
    addSlot(effects_, e, e.slot_);
}
void Renderer::remove(ParticleEffect& e) {
    removeSlot(effects_, e.slot_);
}

void Renderer::collect(World& world, FrameData& f) const {
    f.viewportWidth = world.screenWidth();
    f.viewportHeight = world.screenHeight();
    Camera* cam = Camera::main(world);
    // Without a camera, the view and clear colour keep the values of an earlier frame, so
    // `hasCamera` must be checked before they are used.
    f.hasCamera = cam != nullptr;
    if (cam) {
        f.camera = cam->view();
        f.clearColor = cam->backgroundColor;
    }
    RenderSettings defaults;
    // The local defaults live to the end of the function, which keeps this reference valid.
    const RenderSettings& s = settings_.empty() ? defaults : *settings_.front();
    f.ambient = s.ambientColor;
    f.skyTop = s.skyTopColor;
    f.skyHorizon = s.skyHorizonColor;
    f.fogColor = s.fogColor;
    f.fogStart = s.fogStart;
    f.fogEnd = s.fogEnd;
    if (!lights_.empty()) {
        // Only the first listed light is used as the scene's main light, with its intensity
        // multiplied into the colour.
        const Light& l = *lights_.front();
        f.lightDirection = l.transform().forward().normalized();
        f.lightColor = {l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity,
                        1};
        f.shadows = l.shadows;
    } else {
        // With no light listed, a slightly grey light falls steeply from above and casts no
        // shadows.
        f.lightDirection = Vector3{0.3f, -1.0f, 0.4f}.normalized();
        f.lightColor = {0.9f, 0.9f, 0.9f, 1};
        f.shadows = false;
    }

    size_t used = 0;
    f.instanceCount = 0;
    for (const MeshRenderer* r : meshes_) {
        const Material& m = r->currentMaterial();
        // The batch keeps the material's address, while each instance carries its own tinted
        // colour; renderers that differ only in colour therefore share a draw.
        MeshBatch& b = batchFor(f, used, r->mesh, &m, r->castShadows);
        b.instances.push_back({r->transform().localToWorldMatrix(), tint(m.color, r->color)});
    }
    for (const LineRenderer* r : lines_) {
        const Material& m = r->currentMaterial();
        MeshBatch& b = batchFor(f, used, MeshKind::Cylinder, &m, true);
        Color c = tint(m.color, r->color);
        for (const auto& line : r->lines)
            for (size_t i = 1; i < line.size(); ++i) {
                Vector3 d = line[i] - line[i - 1];
                float len = d.magnitude();
                // Two points in the same place have no direction, and the division below needs a
                // length above zero.
                if (len < 1e-6f) continue;
                // The cylinder mesh is one across and two long, standing on Y.
                Quaternion turn = Quaternion::fromToRotation(Vector3::up(), d / len);
                // A segment of length 3 gets a Y scale of 1.5, which makes the two unit long mesh
                // 3 long, centred on the segment's midpoint.
                Vector3 size{r->width, len * 0.5f, r->width};
                b.instances.push_back(
                    {Matrix4::trs((line[i] + line[i - 1]) * 0.5f, turn, size), c});
            }
    }
    for (const SkinnedMeshRenderer* r : figures_) {
        const Material& m = r->currentMaterial();
        Color c = tint(m.color, r->color);
        // Limbs take the material and colour of the figure, so a figure splits into batches only
        // by limb shape.
        r->entity().forEachInTree([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            Limb* limb = e.getComponent<Limb>();
            if (!limb || !limb->enabled()) return;
            MeshBatch& b = batchFor(f, used, limb->shape, &m, true);
            // Offset and size apply within the limb's own space, so this matrix stands to the
            // right of the limb's world matrix.
            Matrix4 local = Matrix4::trs(limb->offset, Quaternion::identity(), limb->size);
            b.instances.push_back({e.transform().localToWorldMatrix() * local, c});
        });
    }
    // These shapes come on top of the listed renderers, whereas the past's effects further down
    // replace the live ones.
    if (past_)
        for (const ShownPast::Shape& s : past_->shapes)
            batchFor(f, used, s.mesh, s.material, true).instances.push_back(s.instance);
    // Must run before the resize below, since outlines open batches of their own.
    if (!outlines_.empty()) collectOutlines(f, used);
    // Drops the batches left from a previous frame that needed more.
    f.batches.resize(used);
    for (const MeshBatch& b : f.batches)
        f.instanceCount += b.instances.size();

    f.alphaParticles.clear();
    f.additiveParticles.clear();
    f.flatParticles.clear();
    f.pointLights.clear();
    if (past_) {
        for (const ShownPast::Effect& e : past_->effects)
            collectEffect(f, *e.look, *e.sim, e.at);
    } else {
        for (const ParticleEffect* e : effects_)
            collectEffect(f, *e, e->sim(), e->transform().position());
    }
    // Only the strongest flashes light the scene.
    if (f.pointLights.size() > kMaxPointLights) {
        // Brightness is the sum of the three colour channels, without regard to range or distance.
        // Only the part that is kept gets sorted.
        std::partial_sort(f.pointLights.begin(), f.pointLights.begin() + kMaxPointLights,
                          f.pointLights.end(), [](const PointLight& a, const PointLight& b) {
                              return a.color.r + a.color.g + a.color.b >
                                     b.color.r + b.color.g + b.color.b;
                          });
        f.pointLights.resize(kMaxPointLights);
    }
}

void Renderer::collectEffect(FrameData& f, const ParticleLook& look, const ParticleSim& sim,
                             Vector3 at) {
    // `flat` wins over `additive` when both are set.
    auto& out = look.flat       ? f.flatParticles
                : look.additive ? f.additiveParticles
                                : f.alphaParticles;
    for (const Particle& p : sim.particles()) {
        // Runs from 0 towards 1: the simulation gives every particle a lifetime of at least 0.01
        // and removes it once its age reaches that. Halfway from size 0.5 to 1.5, a particle has
        // size 1 times its own scale.
        float t = p.age / p.lifetime;
        out.push_back({p.position,
                       (look.startSize + (look.endSize - look.startSize) * t) * p.sizeScale,
                       Color::lerp(look.startColor, look.endColor, t)});
    }
    // The flash is one light at the effect's position, not one per particle.
    if (float flash = sim.flashStrength(look); flash > 0.0f) {
        Color c = look.flashColor;
        f.pointLights.push_back({at, {c.r * flash, c.g * flash, c.b * flash, 1}, look.flashRange});
    }
}

void Renderer::addOutline(Entity& e) {
    if (!outlined(e)) outlines_.emplace_back(&e);
}

void Renderer::removeOutline(Entity& e) {
    // Also clears out references whose entity no longer exists.
    std::erase_if(outlines_, [&](const Ref<Entity>& r) { return r.get() == &e || !r; });
}

bool Renderer::outlined(const Entity& e) const {
    return std::any_of(outlines_.begin(), outlines_.end(),
                       [&](const Ref<Entity>& r) { return r.get() == &e; });
}

// Climbs the parents, so outlining an entity also outlines the meshes and figures below it.
bool Renderer::insideOutline(const Entity& e) const {
    for (const Entity* at = &e; at; at = at->parent())
        if (outlined(*at)) return true;
    return false;
}

void Renderer::collectOutlines(FrameData& f, size_t& used) const {
    const Material* m = &outlineMaterial();
    auto add = [&](MeshKind mesh, const Matrix4& model) {
        // The ground plane is open: it has no back faces to make a rim of.
        if (mesh == MeshKind::Plane) return;
        // The outline material is private to this file, so these batches cannot mix with the
        // scene's own and the outline flag marks nothing else. Rims cast no shadows.
        MeshBatch& b = batchFor(f, used, mesh, m, false);
        b.outline = true;
        b.instances.push_back({grown(model, kOutlineWidth), m->color});
    };
    for (const MeshRenderer* r : meshes_)
        if (insideOutline(r->entity())) add(r->mesh, r->transform().localToWorldMatrix());
    for (const SkinnedMeshRenderer* r : figures_) {
        if (!insideOutline(r->entity())) continue;
        r->entity().forEachInTree([&](Entity& e) {
            if (!e.activeInHierarchy()) return;
            Limb* limb = e.getComponent<Limb>();
            if (!limb || !limb->enabled()) return;
            Matrix4 local = Matrix4::trs(limb->offset, Quaternion::identity(), limb->size);
            add(limb->shape, e.transform().localToWorldMatrix() * local);
        });
    }
}

std::vector<std::string> Renderer::debugLines(World& world) {
    std::vector<std::string> lines;
    // Reading empties the timings, so this may run only once per frame. It also has to follow
    // collect, whose counts it prints.
    auto times = DebugStats::takeTimes();
    double frame = times.count("frame") ? times["frame"] : 0.0;
    double physics = times.count("physics") ? times["physics"] : 0.0;
    // The frame's time holds the previous render too; what is left is the game's own.
    double game = std::max(0.0, frame - physics - lastRenderSeconds_);
    if (fps_.measured())
        lines.push_back(fmt::format("{:.1f} fps ({:.1f} ms a frame)", fps_.fps(), fps_.frameMs()));
    else
        lines.push_back("fps: counting");
    lines.push_back(fmt::format("game {:.2f} ms  physics {:.2f} ms  render {:.2f} ms",
                                game * 1000.0, physics * 1000.0, lastRenderSeconds_ * 1000.0));
    lines.push_back(fmt::format("entities {}  components {}  objects {}",
                                world.scene().entityCount(), world.componentCount(),
                                Object::liveCount()));
    lines.push_back(fmt::format("draws {}  instances {}  particles {}", frame_.batches.size(),
                                frame_.instanceCount,
                                frame_.alphaParticles.size() + frame_.additiveParticles.size() +
                                    frame_.flatParticles.size()));
    for (auto& l : DebugStats::lines())
        lines.push_back(std::move(l));
    return lines;
}

// Only stores the request; the next render carries it out. One request is held at a time, so a
// newer one takes its place. Without a backend the callback runs at once with an error.
void Renderer::requestScreenshot(std::string file,
                                 std::function<void(bool, const std::string&)> done) {
    if (!backend_) {
        if (done) done(false, "screenshots need the window: run without --headless");
        return;
    }
    screenshotFile_ = std::move(file);
    screenshotDone_ = std::move(done);
}

ViewPicture shrinkPicture(const ViewPicture& in, int maxWidth) {
    if (in.width <= maxWidth || maxWidth < 1 || in.height < 1) return in;
    // Rounds up so that the result never exceeds the limit: 1920 wide with a limit of 800 gives
    // boxes of 3 and a width of 640. Columns and rows that do not fill a box are left out.
    int box = (in.width + maxWidth - 1) / maxWidth;
    ViewPicture out;
    out.width = in.width / box;
    // A picture lower than one box still gets one row; the loop below then averages just the rows
    // that exist.
    out.height = std::max(in.height / box, 1);
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    const size_t inRow = static_cast<size_t>(in.width) * 4;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // `n` counts the rows summed, so the divisor is rows times box width.
                unsigned sum = 0, n = 0;
                for (int dy = 0; dy < box && y * box + dy < in.height; ++dy, ++n)
                    for (int dx = 0; dx < box; ++dx)
                        sum += in.rgba[(y * box + dy) * inRow + (x * box + dx) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<uint8_t>(sum / (n * static_cast<unsigned>(box)));
            }
    return out;
}

// Like a screenshot, this waits for the next render; without a backend the callback gets an empty
// picture straight away.
void Renderer::requestViewPicture(int maxWidth, std::function<void(ViewPicture)> done) {
    if (!backend_) {
        if (done) done({});
        return;
    }
    pictureWidth_ = maxWidth;
    pictureDone_ = std::move(done);
}

void Renderer::render(World& world) {
    // Without a backend (headless) nothing is gathered or drawn.
    if (!backend_) return;
    auto begin = std::chrono::steady_clock::now();
    fps_.frame(std::chrono::duration<double>(begin.time_since_epoch()).count());
    collect(world, frame_);
    std::vector<std::string> text;
    if (debugOverlay_)
        text = debugLines(world);
    else
        DebugStats::takeTimes();
    // Taking the callback out first lets it ask for another picture, which the next render then
    // serves.
    if (auto done = std::exchange(pictureDone_, {})) {
        // The scene alone, drawn once more with the overlay before it is shown.
        backend_->draw(frame_, nullptr, {});
        done(shrinkPicture(backend_->readFrame(), pictureWidth_));
    }
    backend_->draw(frame_, world.module<Overlay>(), text);
    if (!screenshotFile_.empty()) {
        std::string error;
        bool ok = backend_->screenshot(screenshotFile_, error);
        // Cleared before the callback runs, so that a new request made inside it is not wiped out.
        screenshotFile_.clear();
        if (auto done = std::exchange(screenshotDone_, {})) done(ok, error);
    }
    // Includes the pictures and callbacks above; the next frame's debug text subtracts it from the
    // frame time.
    lastRenderSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace sb
