/*
 * Plays keyframed clips on an entity and the children its tracks name. The codec turns clips into
 * JSON and back; play selects a clip and resolves its track paths to entities, advance moves the
 * clock, and applyPose samples the tracks at that time and writes local transforms. Enabling
 * starts the idle clip, a trigger replaces whatever is playing, and a finished one-shot clip hands
 * over to idle.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

using nlohmann::json;

namespace {

// Takes exactly three numbers. On failure `out` may already be partly written, so callers must
// discard it.
bool readVector(const json& j, Vector3& out) {
    return j.is_array() && j.size() == 3 && floatFromJson(j[0], out.x) &&
           floatFromJson(j[1], out.y) && floatFromJson(j[2], out.z);
}

bool sameKey(const AnimationKey& a, const AnimationKey& b) {
    // Vectors are compared even when their flags are off, so two keys that differ only in an
    // unused position count as different.
    return a.time == b.time && a.hasPosition == b.hasPosition && a.hasRotation == b.hasRotation &&
           a.position == b.position && a.rotation == b.rotation;
}

// The keys either side of `t` that carry the wanted channel, blended.
template <class Has, class Get, class Blend, class V>
bool sample(const std::vector<AnimationKey>& keys, float t, Has has, Get get, Blend blend, V& out) {
    // `before` ends as the last matching key at or before `t`, `after` as the first matching one
    // beyond it, which relies on keys being in time order. With keys at 0, 0.5 and 1 and t = 0.7,
    // the pair is 0.5 and 1 and the blend factor is 0.2 / 0.5 = 0.4.
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    for (const AnimationKey& k : keys) {
        if (!has(k)) continue;
        if (k.time <= t)
            before = &k;
        else if (!after)
            after = &k;
    }
    // No key carries this channel: `out` is untouched and the caller leaves that part of the
    // transform alone, so a track can turn an entity without moving it.
    if (!before && !after) return false;
    // Outside the keyed range the nearest key is held; nothing is extrapolated.
    if (!before)
        out = get(*after);
    else if (!after || after->time <= before->time)
        out = get(*before);
    else
        out = blend(get(*before), get(*after), (t - before->time) / (after->time - before->time));
    return true;
}

}  // namespace

// The latest key time over the tracks, or 0 for a clip without keys. For a looping clip this is
// the period, so the jump from last pose to first is not blended.
float AnimationClip::length() const {
    float len = 0.0f;
    for (const auto& tr : tracks)
        for (const auto& k : tr.keys)
            len = std::max(len, k.time);
    return len;
}

bool AnimationClip::operator==(const AnimationClip& o) const {
    if (name != o.name || trigger != o.trigger || loop != o.loop ||
        tracks.size() != o.tracks.size())
        return false;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const auto& a = tracks[i];
        const auto& b = o.tracks[i];
        if (a.path != b.path || a.keys.size() != b.keys.size()) return false;
        for (size_t k = 0; k < a.keys.size(); ++k)
            if (!sameKey(a.keys[k], b.keys[k])) return false;
    }
    return true;
}

void FieldCodec<AnimationClip>::read(AnimationClip& v, const json& j, ReadContext& ctx) {
    if (!j.is_object()) return expectedError(ctx, "an animation clip (object)", j);
    std::string base = ctx.path;
    // Extends the context path for one message, so that an error names the exact spot, such as
    // `.tracks[1].keys[0].t` below the clip, and then restores it. Each use also ends the read,
    // leaving in `v` whatever was stored up to then.
    auto fail = [&](const std::string& where, const std::string& what) {
        ctx.path = base + where;
        ctx.error(what);
        ctx.path = base;
    };
    if (!j.contains("name") || !j["name"].is_string())
        return fail(".name", "a clip needs a name (string)");
    v.name = j["name"].get<std::string>();
    v.trigger = v.name;
    if (j.contains("trigger")) {
        if (!j["trigger"].is_string()) return fail(".trigger", "expected a string");
        v.trigger = j["trigger"].get<std::string>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail(".loop", "expected true or false");
        v.loop = j["loop"].get<bool>();
    }
    v.tracks.clear();
    if (!j.contains("tracks")) return;
    if (!j["tracks"].is_array()) return fail(".tracks", "expected a list of tracks");
    for (size_t i = 0; i < j["tracks"].size(); ++i) {
        const json& tj = j["tracks"][i];
        std::string at = ".tracks[" + std::to_string(i) + "]";
        // The null default lets one test catch both a missing key and one of the wrong type. The
        // object test must come first, because value() throws on anything else.
        if (!tj.is_object() || !tj.value("path", json()).is_string() ||
            !tj.value("keys", json()).is_array())
            return fail(at, "a track needs \"path\" (string) and \"keys\" (list)");
        AnimationTrack track;
        track.path = tj["path"].get<std::string>();
        // Starts below the permitted times, so the first key is bound only by the >= 0 rule.
        float last = -1.0f;
        for (size_t k = 0; k < tj["keys"].size(); ++k) {
            const json& kj = tj["keys"][k];
            std::string kat = at + ".keys[" + std::to_string(k) + "]";
            AnimationKey key;
            if (!kj.is_object() || !floatFromJson(kj.value("t", json()), key.time))
                return fail(kat, "a key needs \"t\", its time in seconds");
            // Equal times are accepted and make a jump: with two position keys at 0.5, sampling
            // blends towards the first of them until 0.5 and takes the second from then on.
            if (key.time < 0.0f || key.time < last)
                return fail(kat + ".t", "key times must be >= 0 and in order");
            last = key.time;
            if (kj.contains("position")) {
                if (!readVector(kj["position"], key.position))
                    return fail(kat + ".position", "expected [x, y, z]");
                key.hasPosition = true;
            }
            if (kj.contains("rotation")) {
                if (!readVector(kj["rotation"], key.rotation))
                    return fail(kat + ".rotation", "expected [x, y, z]");
                key.hasRotation = true;
            }
            // A key with neither channel is kept too. It changes no pose but counts towards the
            // clip's length, so it can hold the last pose longer.
            track.keys.push_back(key);
        }
        v.tracks.push_back(std::move(track));
    }
}

void FieldCodec<AnimationClip>::write(const AnimationClip& v, WriteContext&, json& out) {
    out = {{"name", v.name}};
    // The trigger is left out when it equals the name, since read fills it in that way.
    if (v.trigger != v.name) out["trigger"] = v.trigger;
    if (v.loop) out["loop"] = true;
    json tracks = json::array();
    for (const auto& tr : v.tracks) {
        json keys = json::array();
        for (const auto& k : tr.keys) {
            json kj = {{"t", k.time}};
            // Channels are written by flag, not by value, so a position of zero survives a round
            // trip as a real key.
            if (k.hasPosition) kj["position"] = {k.position.x, k.position.y, k.position.z};
            if (k.hasRotation) kj["rotation"] = {k.rotation.x, k.rotation.y, k.rotation.z};
            keys.push_back(kj);
        }
        tracks.push_back({{"path", tr.path}, {"keys", keys}});
    }
    out["tracks"] = tracks;
}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("clips", &Animator::clips)
        .field("idleClip", &Animator::idleClip)
        .field("speed", &Animator::speed)
        .operation("SetTrigger", &Animator::SetTrigger);
}

int Animator::findClip(const std::string& name, bool byTrigger) const {
    // The first match wins when names or triggers repeat. The result -1 is accepted by play and
    // means no clip.
    for (size_t i = 0; i < clips.size(); ++i)
        if ((byTrigger ? clips[i].trigger : clips[i].name) == name) return static_cast<int>(i);
    return -1;
}

const AnimationClip* Animator::currentClip() const {
    // `clips` is public and can shrink after play stored its index, so the range is checked on
    // each call.
    return current_ >= 0 && current_ < static_cast<int>(clips.size()) ? &clips[current_] : nullptr;
}

// Restarts the clock even if the same clip is already playing; an index of -1 stops playback.
// Paths are resolved only here, so a child added later is not animated until the next play.
void Animator::play(int clip) {
    current_ = clip;
    time_ = 0.0f;
    bindings_.clear();
    const AnimationClip* c = currentClip();
    if (!c) return;
    for (size_t i = 0; i < c->tracks.size(); ++i) {
        const std::string& path = c->tracks[i].path;
        Entity* target = path.empty() ? &entity() : entity().findChild(path);
        // An unresolved path is skipped without an error. The track index is stored with the
        // target for that reason: if only tracks 0 and 2 resolve, the bindings still point at 0
        // and 2.
        if (target) bindings_.push_back({target, i});
    }
}

bool Animator::setTrigger(const std::string& name) {
    if (!isActiveAndEnabled()) return false;
    int clip = findClip(name, true);
    if (clip < 0) return false;
    play(clip);
    // Shows the clip's first pose at once, without waiting for the next update.
    applyPose();
    return true;
}

void Animator::onEnable() {
    // Coming back on, the player starts over from idle.
    play(findClip(idleClip, false));
    applyPose();
}

void Animator::update() {
    advance(world().time().deltaTime());
}

void Animator::advance(float dt) {
    const AnimationClip* c = currentClip();
    if (!c) return;
    time_ += dt * speed;
    float len = c->length();
    if (c->loop) {
        // Keeps the overshoot so the loop stays in step: at length 2, a time of 2.3 becomes 0.3. A
        // length of 0 is skipped because fmod by zero gives NaN.
        if (len > 0.0f) time_ = std::fmod(time_, len);
    } else if (time_ >= len) {
        // A one-shot clip ends on its last pose, then idle takes over from its start.
        time_ = len;
        // Needed because idle may not animate the same entities or channels; those keep the pose
        // written here.
        applyPose();
        // An idle clip not marked as looping also ends up here and is started again, so it repeats
        // as well.
        play(findClip(idleClip, false));
    }
    applyPose();
}

void Animator::applyPose() {
    const AnimationClip* c = currentClip();
    if (!c) return;
    for (const Binding& b : bindings_) {
        Entity* e = b.target.get();
        // The entity may have been destroyed, or the clip's tracks edited, since play made the
        // bindings.
        if (!e || b.track >= c->tracks.size()) continue;
        const AnimationTrack& track = c->tracks[b.track];
        Transform& tr = e->transform();
        // Position and rotation are sampled separately, so a key that sets only rotation does not
        // interrupt a position blend running across it.
        Vector3 p;
        if (sample(
                track.keys, time_, [](const AnimationKey& k) { return k.hasPosition; },
                [](const AnimationKey& k) { return k.position; },
                [](Vector3 a, Vector3 c, float t) { return Vector3::lerp(a, c, t); }, p))
            tr.setLocalPosition(p);
        // Each key's Euler angles become a quaternion before blending; the angles themselves are
        // not interpolated.
        Quaternion r;
        if (sample(
                track.keys, time_, [](const AnimationKey& k) { return k.hasRotation; },
                [](const AnimationKey& k) { return Quaternion::euler(k.rotation); },
                [](Quaternion a, Quaternion c, float t) { return Quaternion::slerp(a, c, t); }, r))
            tr.setLocalRotation(r);
    }
}

void registerAnimationTypes() {
    TypeRegistry::instance().add<Animator>("Animator");
}

}  // namespace sb
