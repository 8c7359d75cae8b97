/*
 * Records the recent past of the scene and plays it back in the scene itself. Each frame
 * endFrame() stores the poses of moving bodies, the camera, effects and sounds. begin() saves the
 * present and holds the world; lateFrame() then moves the cursor, and show() places living bodies
 * at their recorded poses and draws copies of those that are gone. end() puts the present back.
 * Slots tie the parts together: a slot number names the same body in the buffer, in tracks_ and in
 * the show order.
 */
#include "replay/instant_replay.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/drawn_shapes.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "replay/replay_control.h"

namespace sb {

namespace {
// A body still for this many recorded frames counts as resting: moving again is waking up.
constexpr uint32_t kRestingFrames = 10;
// At 20 degrees a second a full orbit takes 18 seconds.
constexpr float kOrbitTurnDegPerSecond = 20.0f;
constexpr float kLookDegPerPixel = 0.2f;
constexpr float kFreeCameraSpeed = 10.0f;
// Where a body waits, out of every view, for the moment it was born.
const Vector3 kOutOfSight{0.0f, -100000.0f, 0.0f};

// At t = 0 the first pose comes back exactly, without a pass through the interpolation.
Pose blend(const Pose& a, const Pose& b, float t) {
    if (t <= 0.0f) return a;
    return {Vector3::lerp(a.position, b.position, t), Quaternion::slerp(a.rotation, b.rotation, t)};
}
}  // namespace

// Reading the offer clears it, so one blast is offered once.
bool InstantReplay::takeBlastOffer() {
    bool offer = blastOffer_;
    blastOffer_ = false;
    return offer;
}

// Finds the slot of an entity or opens one for it. The key is the object id and not the address,
// because memory can be reused by another entity.
uint32_t InstantReplay::slotOf(Entity& e) {
    auto [it, added] = slots_.try_emplace(e.objectId().key(), 0u);
    if (!added) return it->second;
    uint32_t slot = buffer_.openSlot();
    it->second = slot;
    if (slot >= tracks_.size()) tracks_.resize(slot + 1);
    Track& track = tracks_[slot];
    // The buffer may hand out a slot that served before; the reset drops the old body's look,
    // version and still count.
    track = Track{};
    track.entity = Ref<Entity>(&e);
    track.open = true;
    // Depth counts the ancestors: 0 for a root, 2 for a grandchild. begin() sorts by it to place
    // parents first.
    for (Entity* up = e.parent(); up && track.depth < UINT16_MAX; up = up->parent())
        ++track.depth;
    takeLook(track, e);
    return slot;
}

// Stores the drawn shapes relative to the body's position and rotation, with the body's scale left
// inside each shape's matrix. showBodies() can then rebuild the world matrix from a recorded pose,
// which has no scale. The look is taken as the slot opens, so later changes of colour or mesh do
// not show in a copy.
void InstantReplay::takeLook(Track& track, Entity& body) {
    const Transform& t = body.transform();
    Matrix4 fromWorld = Matrix4::trs(t.position(), t.rotation(), {1, 1, 1}).inverse();
    forEachDrawnShape(body, [&](const DrawnShape& s) {
        // A part with a body of its own is recorded, and copied, as its own.
        for (Entity* up = s.owner; up && up != &body; up = up->parent())
            if (up->getComponent<RigidBody>()) return;
        // The shared pointer keeps the material alive after the body is gone. Its colour is
        // multiplied by the shape's own: 0.5 times 0.5 gives 0.25.
        std::shared_ptr<const Material> m = *s.material ? s.material->shared() : defaultMaterial();
        Color c{m->color.r * s.color.r, m->color.g * s.color.g, m->color.b * s.color.b,
                m->color.a * s.color.a};
        track.look.push_back(
            {s.mesh, m, c, fromWorld * Matrix4::trs(s.position, s.rotation, s.scale)});
    });
}

size_t InstantReplay::bytesUsed() const {
    // An estimate: the map's nodes are priced as key, value and two pointers, and its buckets as
    // one pointer each.
    size_t n = buffer_.bytesUsed() + effects_.bytesUsed() + tracks_.capacity() * sizeof(Track) +
               slots_.size() * (sizeof(uint64_t) + sizeof(uint32_t) + 2 * sizeof(void*)) +
               slots_.bucket_count() * sizeof(void*) +
               listSlots_.capacity() * (sizeof(uint32_t) + sizeof(void*));
    for (const Track& t : tracks_)
        n += t.look.capacity() * sizeof(GhostShape);
    return n;
}

// Ends the tracks of bodies that were not met in this frame. The track keeps its look and recorded
// poses, since a replay still has to draw the body while it was there.
void InstantReplay::closeUnseen() {
    for (size_t slot = 0; slot < tracks_.size(); ++slot) {
        Track& track = tracks_[slot];
        if (!track.open || track.seenFrame == frameStamp_) continue;
        track.open = false;
        // Erased through the id stored in the track, because the entity itself may no longer
        // exist.
        slots_.erase(track.entity.id().key());
        buffer_.closeSlot(static_cast<uint32_t>(slot));
    }
}

void InstantReplay::endFrame(World& world) {
    if (!listening_) {
        if (Audio* audio = world.module<Audio>())
            audio->setPlayListener([this, &world](const PlayRequest& r) {
                // A replay's own sounds and endless loops are not kept to play again.
                if (active_ || r.loop) return;
                PlayRequest kept = r;
                // Stamped with game time, so that the sound can be matched with the replay cursor
                // later.
                kept.gameTime = world.time().time();
                sounds_.push_back(std::move(kept));
            });
        listening_ = true;
    }
    recordFrame(world);
}

// Adds one frame to the recording. It does not check active_, so it stays idle during a replay
// only as long as game time stands still.
void InstantReplay::recordFrame(World& world) {
    double t = world.time().time();
    // Frames in which no game time passed (a pause) add nothing to see again.
    if (t <= lastTime_) return;
    lastTime_ = t;
    Pose camera;
    if (Camera* cam = Camera::main(world))
        camera = {cam->transform().position(), cam->transform().rotation()};
    buffer_.beginFrame(t, camera);
    // A track whose seenFrame equals this number was met in the current frame; closeUnseen()
    // relies on that.
    ++frameStamp_;

    int woke = 0;
    Vector3 sum;
    const auto& bodies = world.componentsOfType(typeInfoOf<RigidBody>());
    size_t seen = 0;
    // New places start as kNoSlot, which forces a lookup on their first use.
    listSlots_.resize(bodies.size(), kNoSlot);
    listed_.resize(bodies.size(), nullptr);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Component* c = bodies[i];
        if (c->isDestroyed()) continue;
        Entity& e = c->entity();
        // Destroyed and inactive bodies are passed over without being marked as seen, so their
        // slots close after the loop. One that is switched on again gets a new slot.
        if (!e.activeInHierarchy()) continue;
        // The list rarely changes from one frame to the next: the slot found last time at
        // this place serves while it still names the same entity (memory may be reused).
        uint32_t slot = listSlots_[i];
        if (listed_[i] != c || slot == kNoSlot || !tracks_[slot].open ||
            !(tracks_[slot].entity.id() == e.objectId())) {
            slot = slotOf(e);
            listSlots_[i] = slot;
            listed_[i] = c;
        }
        Track& track = tracks_[slot];
        // Counted once per slot, even if an entity is listed twice; otherwise the comparison with
        // slots_ below would not hold.
        if (track.seenFrame != frameStamp_) ++seen;
        track.seenFrame = frameStamp_;
        uint64_t version = e.transform().version();
        // The version grows with every move: an unchanged one is a body at rest, and costs
        // nothing more than this comparison.
        if (track.recorded && version == track.version) {
            ++track.stillFrames;
            continue;
        }
        track.version = version;
        const Transform& t = e.transform();
        // A body at the root is placed by its local values: no world matrix to build.
        Pose pose = e.parent() ? Pose{t.position(), t.rotation()}
                               : Pose{t.localPosition(), t.localRotation()};
        // When the buffer stores nothing new, the frame counts as still although the version has
        // changed.
        if (!buffer_.record(slot, pose)) {
            ++track.stillFrames;
            continue;
        }
        // A body that was still for 12 frames and now moves has woken; one still for 9 has not. A
        // body's first recorded pose does not count, so newly created bodies cannot look like a
        // blast.
        if (track.recorded && track.stillFrames >= kRestingFrames) {
            ++woke;
            sum = sum + pose.position;
        }
        track.recorded = true;
        track.stillFrames = 0;
    }
    // A few bodies woken at once is a blast worth orbiting; a big one is worth offering.
    if (woke >= kBlastEvent) {
        ReplayEvent blast;
        blast.time = t;
        // The centre is the mean position of the woken bodies: x values of 1, 2 and 6 give 3.
        blast.position = sum * (1.0f / static_cast<float>(woke));
        blast.size = woke;
        buffer_.addEvent(blast);
        if (woke >= kBlastOffer) blastOffer_ = true;
    }
    // Every open slot is in `slots_`: when all of them were seen, no body ended.
    if (seen != slots_.size()) closeUnseen();
    effects_.record(world, t);
    // Ended effects leave with the window; a sweep twice a second keeps that bounded
    // without walking every record each frame.
    if (++framesSinceForget_ >= kForgetEveryFrames) {
        framesSinceForget_ = 0;
        effects_.forget(startTime());
    }
    // Sounds are kept in the order they were played, so those older than the recorded window all
    // stand at the front.
    while (!sounds_.empty() && sounds_.front().gameTime < startTime())
        sounds_.pop_front();
}

double InstantReplay::startTime() const {
    return buffer_.frameCount() ? buffer_.frameTime(0) : 0.0;
}

double InstantReplay::endTime() const {
    return buffer_.frameCount() ? buffer_.frameTime(buffer_.frameCount() - 1) : 0.0;
}

// The cursor's share of the window: 15 in a window from 10 to 20 gives 0.5. A window without
// length gives 0.
float InstantReplay::progress() const {
    double span = endTime() - startTime();
    return span > 0.0 ? static_cast<float>((cursor_ - startTime()) / span) : 0.0f;
}

// Takes the local pose of the entity and the transform version of everything in its tree, because
// moving a parent also changes its children's versions.
InstantReplay::Saved InstantReplay::save(Entity& e) {
    Saved s{Ref<Entity>(&e), e.transform().localPosition(), e.transform().localRotation(), {}};
    e.forEachInTree([&](Entity& x) { s.versions.push_back(x.transform().version()); });
    return s;
}

// Puts pose and versions back, so that the recorder sees no move. With new versions, bodies at
// rest would seem to have moved when the replay ends.
void InstantReplay::restore(Saved& s) {
    Entity* e = s.entity.get();
    if (!e) return;
    Transform& t = e->transform();
    t.restoreLocal(s.localPosition, s.localRotation);
    size_t i = 0;
    // Versions are matched by visiting order; the bound covers a tree that has grown since it was
    // saved.
    e->forEachInTree([&](Entity& x) {
        if (i < s.versions.size()) x.transform().restoreVersion(s.versions[i++]);
    });
}

// Needs two frames to have something to blend between, and refuses while a replay is running.
// Everything that show() may move is saved before the first call to it.
bool InstantReplay::begin(World& world) {
    if (active_ || buffer_.frameCount() < 2) return false;
    saved_.clear();
    for (Track& track : tracks_)
        if (Entity* e = track.open ? track.entity.get() : nullptr) saved_.push_back(save(*e));
    if (Camera* cam = Camera::main(world)) saved_.push_back(save(cam->entity()));
    // A slot that served before may hold a child below its parent's: placing the parent
    // after it would move it again.
    showOrder_.resize(tracks_.size());
    for (uint32_t i = 0; i < showOrder_.size(); ++i)
        showOrder_[i] = i;
    // A child at depth 1 in slot 2 now comes after its parent at depth 0 in slot 7.
    std::stable_sort(showOrder_.begin(), showOrder_.end(),
                     [&](uint32_t a, uint32_t b) { return tracks_[a].depth < tracks_[b].depth; });

    int biggest = 0;
    // Without a recorded event the orbit turns about a point 10 units ahead of the first recorded
    // camera. Otherwise the largest event gives the centre, and the earlier one wins a tie.
    Vector3 centre = buffer_.camera(0).position + buffer_.camera(0).rotation * Vector3{0, 0, 10};
    for (const ReplayEvent& e : buffer_.events())
        if (e.size > biggest) {
            biggest = e.size;
            centre = e.position;
        }
    orbitCentre_ = centre;
    const Pose& cam0 = buffer_.camera(0);
    freePosition_ = cam0.position;
    Vector3 euler = cam0.rotation.eulerAngles();
    yaw_ = euler.y;
    // Brings the angle into the signed range that look() clamps: 350 becomes -10.
    pitch_ = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
    followRecorded_ = true;
    move_ = {};
    // Emptied so that the first seek does not continue from the poses of an earlier replay.
    now_ = {};
    next_ = {};
    cursor_ = startTime();
    playing_ = true;
    active_ = true;
    world.setHeld(true);
    effects_.restart();
    // The renderer is given a pointer to past_, which end() takes away again.
    if (Renderer* r = world.module<Renderer>()) r->showPast(&past_);
    show(world);
    return true;
}

// Plays the last `seconds` of the recording once. In a window from 2 to 20, asking for 5 starts at
// 15 and asking for 60 starts at 2.
bool InstantReplay::startClip(World& world, double seconds) {
    if (!active_ || !std::isfinite(seconds) || seconds <= 0.0) return false;
    clipFrom_ = std::max(startTime(), endTime() - seconds);
    clipping_ = true;
    clipEnded_ = false;
    playing_ = true;
    seekTime(world, clipFrom_);
    return true;
}

// Reading the flag clears it, so the end of a clip is reported once.
bool InstantReplay::takeClipEnded() {
    bool ended = clipEnded_;
    clipEnded_ = false;
    return ended;
}

float InstantReplay::clipProgress() const {
    double span = endTime() - clipFrom_;
    // Without a running clip the answer is 1, meaning done; a clip without length reports 0.
    if (!clipping_ || span <= 0.0) return clipping_ ? 0.0f : 1.0f;
    return static_cast<float>(std::clamp((cursor_ - clipFrom_) / span, 0.0, 1.0));
}

void InstantReplay::end(World& world) {
    if (!active_) return;
    // A clip cut short still ends: whoever writes it closes the file.
    if (clipping_) clipEnded_ = true;
    clipping_ = false;
    // The present is restored before the world is released below, so game code does not run on
    // replayed poses.
    for (Saved& s : saved_)
        restore(s);
    saved_.clear();
    now_ = {};
    next_ = {};
    // The copies of what is gone let go of their looks.
    past_ = {};
    if (Renderer* r = world.module<Renderer>()) r->showPast(nullptr);
    active_ = false;
    world.setHeld(false);
}

void InstantReplay::seekProgress(World& world, float fraction) {
    // Tested before the clamp, which would let a NaN through.
    if (!std::isfinite(fraction)) return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    seekTime(world, startTime() + (endTime() - startTime()) * fraction);
}

void InstantReplay::seekTime(World& world, double time) {
    if (!active_ || !std::isfinite(time)) return;
    cursor_ = std::clamp(time, startTime(), endTime());
    show(world);
}

// Accepts only a value exactly equal to an entry of kSpeeds; any other leaves the speed as it was.
bool InstantReplay::setSpeed(float speed) {
    for (float s : kSpeeds)
        if (s == speed) {
            speed_ = s;
            return true;
        }
    return false;
}

void InstantReplay::cycleSpeed() {
    // Steps from 1 to 0.5 to 0.25 and back to 1. The limits lie between the steps, so no exact
    // comparison is needed.
    speed_ = speed_ > 0.75f ? 0.5f : speed_ > 0.375f ? 0.25f : 1.0f;
}

void InstantReplay::setCameraMode(World& world, CameraMode mode) {
    cameraMode_ = mode;
    if (mode == CameraMode::Orbit) {
        // Start the swing from where the camera looks at the centre now.
        if (Camera* cam = Camera::main(world)) {
            Vector3 off = cam->transform().position() - orbitCentre_;
            float flat = std::sqrt(off.x * off.x + off.z * off.z);
            orbitDistance_ = std::clamp(off.magnitude(), 4.0f, 60.0f);
            // Yaw is the heading from the camera to the centre: a camera 10 units behind it on z
            // gets 0. For pitch, 10 units up and 10 away give 45 degrees; the clamp keeps the
            // camera above the centre.
            yaw_ = std::atan2(-off.x, -off.z) * 57.29578f;
            pitch_ = std::clamp(std::atan2(off.y, flat) * 57.29578f, 5.0f, 80.0f);
        }
    } else {
        // Leaves the recorded path but starts from where the camera is now, so its position does
        // not jump.
        followRecorded_ = false;
        if (Camera* cam = Camera::main(world)) freePosition_ = cam->transform().position();
    }
    if (active_) show(world);
}

void InstantReplay::look(Vector2 pixels) {
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return;
    // A drag of 50 pixels turns the view by 10 degrees.
    yaw_ += pixels.x * kLookDegPerPixel;
    pitch_ = std::clamp(pitch_ - pixels.y * kLookDegPerPixel, -85.0f, 85.0f);
    // In orbit a pitch below 5 would bring the camera down to the level of the centre or under it.
    if (cameraMode_ == CameraMode::Orbit) pitch_ = std::clamp(pitch_, 5.0f, 85.0f);
    if (cameraMode_ == CameraMode::Free) followRecorded_ = false;
}

void InstantReplay::placeCamera(World& world, int frame, float t) {
    Camera* cam = Camera::main(world);
    if (!cam) return;
    Transform& tr = cam->transform();
    if (cameraMode_ == CameraMode::Orbit) {
        Quaternion turn = Quaternion::euler(pitch_, yaw_, 0.0f);
        // Stepping back from the centre along the view direction keeps the centre in the middle of
        // the picture.
        tr.setPositionAndRotation(orbitCentre_ - turn * Vector3{0, 0, orbitDistance_}, turn);
        return;
    }
    if (followRecorded_) {
        int next = std::min(frame + 1, buffer_.frameCount() - 1);
        Pose p = blend(buffer_.camera(frame), buffer_.camera(next), t);
        tr.setPositionAndRotation(p.position, p.rotation);
        // The free position follows the recorded one, so that taking over the movement starts from
        // the same place.
        freePosition_ = p.position;
        return;
    }
    Quaternion turn = Quaternion::euler(pitch_, yaw_, 0.0f);
    tr.setPositionAndRotation(freePosition_, turn);
}

void InstantReplay::show(World& world) {
    int frame = buffer_.frameAt(cursor_);
    int next = std::min(frame + 1, buffer_.frameCount() - 1);
    double span = buffer_.frameTime(next) - buffer_.frameTime(frame);
    float t = span > 0.0 ? static_cast<float>((cursor_ - buffer_.frameTime(frame)) / span) : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    buffer_.seek(now_, frame);
    buffer_.seek(next_, next);
    showBodies(t);
    effects_.show(buffer_, cursor_, past_.effects);
    // The camera is placed after the bodies, so that one hanging below a body is not carried off
    // by it.
    placeCamera(world, frame, t);
}

void InstantReplay::showBodies(float t) {
    past_.shapes.clear();
    for (uint32_t slot : showOrder_) {
        Track& track = tracks_[slot];
        Entity* e = track.open ? track.entity.get() : nullptr;
        if (e && !e->activeInHierarchy()) continue;
        // The size is tested first because a slot may lie beyond the poses read so far.
        bool known = slot < now_.known.size() && now_.known[slot];
        if (!known || !buffer_.life(slot).at(cursor_)) {
            // Not born yet at this moment: out of sight until it is.
            if (e) e->transform().setPositionAndRotation(kOutOfSight, Quaternion::identity());
            continue;
        }
        Pose pose = blend(unpackPose(now_.poses[slot]), unpackPose(next_.poses[slot]), t);
        if (e) {
            e->transform().setPositionAndRotation(pose.position, pose.rotation);
            continue;
        }
        // Gone since: a copy of its look where it was.
        Matrix4 at = Matrix4::trs(pose.position, pose.rotation, {1, 1, 1});
        // The pose times the stored local matrix undoes the inverse taken in takeLook(). The plain
        // material pointer stays valid because track.look holds the shared one.
        for (const GhostShape& g : track.look)
            past_.shapes.push_back({g.mesh, g.material.get(), {at * g.local, g.color}});
    }
}

// Advances a running replay by one frame, in held time because the game clock is not used here.
// The camera input and the cursor are handled first, then show() draws the result.
void InstantReplay::lateFrame(World& world) {
    if (!active_) return;
    float dt = world.heldFrameSeconds();
    if (cameraMode_ == CameraMode::Orbit) {
        yaw_ += kOrbitTurnDegPerSecond * dt;
    } else if (move_.x != 0.0f || move_.y != 0.0f) {
        // The first movement gives up the recorded camera path.
        followRecorded_ = false;
        Quaternion turn = Quaternion::euler(pitch_, yaw_, 0.0f);
        freePosition_ = freePosition_ +
                        (turn * Vector3::right() * move_.x + turn * Vector3::forward() * move_.y) *
                            (kFreeCameraSpeed * dt);
    }
    if (playing_) {
        double from = cursor_;
        // A frame of 0.02 seconds at speed 0.25 moves the cursor by 0.005.
        cursor_ += static_cast<double>(dt) * speed_;
        // Played before the cursor wraps and cut off at the end, so the last sounds of a round are
        // heard.
        replaySounds(world, from, std::min(cursor_, endTime()));
        if (clipping_ && cursor_ >= endTime()) {
            // A clip plays once: it holds at its end and is done.
            cursor_ = endTime();
            clipping_ = false;
            clipEnded_ = true;
            playing_ = false;
        } else if (cursor_ > endTime()) {
            // Round again from the start, the way a replay on a screen loops.
            cursor_ = startTime();
        }
    }
    // Called while paused as well, so the camera can still be moved around a frozen moment.
    show(world);
    for (Component* c : world.componentsOfType(typeInfoOf<replay_control>()))
        if (!c->isDestroyed()) static_cast<replay_control*>(c)->showState(*this);
}

// Plays the sounds later than `from` and up to `to`. With one end open, a sound lying exactly on a
// frame's border is not played in both frames. The list is in time order, so the loop stops at the
// first later one.
void InstantReplay::replaySounds(World& world, double from, double to) {
    Audio* audio = world.module<Audio>();
    if (!audio) return;
    for (const PlayRequest& r : sounds_) {
        if (r.gameTime <= from) continue;
        if (r.gameTime > to) break;
        PlayRequest again = r;
        // Slower playback lowers the pitch in proportion: at speed 0.5 it is halved.
        again.pitch = r.pitch * speed_;
        audio->playAtPoint(again);
    }
}

void InstantReplay::sceneUnloading(World& world) {
    // Must come first: it restores saved entities and empties past_, whose shapes point at
    // materials held by tracks_.
    end(world);
    buffer_.clear();
    slots_.clear();
    tracks_.clear();
    listSlots_.clear();
    listed_.clear();
    effects_.clear();
    frameStamp_ = 0;
    sounds_.clear();
    // Below zero, so that a clock starting again at 0 has its first frame recorded.
    lastTime_ = -1.0;
    blastOffer_ = false;
}

}  // namespace sb
