/*
 * Pulls a limited list of nearby draggable objects towards the hole and swallows bodies that enter
 * its trigger. do_ScanArea() fills the list from random picks, at start or when called as an
 * operation. lateUpdate() then walks it each frame, and MagnetObject() either pushes an object
 * inwards or drops it for being out of range. onTriggerEnter() works apart from the list: it
 * swallows any entity with a RigidBody, listed or not, and takes it off the list if it is there.
 */
#include "hazards/BlackHole.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/vanish_ghost.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "state/obj_rates.h"

namespace sb {

namespace {
// A scan gives up after this many picks that could not be added (not draggable, or
// already listed).
constexpr int kScanMisses = 5;
}  // namespace

void BlackHole::reflect(TypeBuilder<BlackHole>& b) {
    b.field("BH_sphere_radius", &BlackHole::BH_sphere_radius)
        .field("BH_objectsToMagnet_max", &BlackHole::BH_objectsToMagnet_max)
        .field("power", &BlackHole::power)
        .field("ps_swallow", &BlackHole::ps_swallow)
        .field("sound_swallow", &BlackHole::sound_swallow)
        .operation("do_ScanArea", &BlackHole::do_ScanArea);
}

void BlackHole::start() {
    audSource = getComponent<AudioSource>();
    do_ScanArea();
    Log::info("Количество объектов в листе черной дыры " +
              std::to_string(listOfObjectsToMagnet.size()));
}

void BlackHole::do_ScanArea() {
    Log::info("Количество объектов в листе черной дыры в начале " +
              std::to_string(listOfObjectsToMagnet.size()));
    std::vector<Collider*> around =
        Physics::overlapSphere(world(), transform().position(), BH_sphere_radius);
    // Negative when the list is already longer than the maximum; then nothing is picked or removed
    // and only the closing lines are logged.
    int need = BH_objectsToMagnet_max - static_cast<int>(listOfObjectsToMagnet.size());
    if (need == 0) return;
    if (need > 0) {
        // Even the black hole's own trigger volume is missing: nothing to pick from.
        if (around.empty()) {
            Log::warning("BlackHole " + entity().name() + ": the scan found no collider at all");
            return;
        }
        int misses = 0;
        for (int i = 0; i < need; ++i) {
            Entity* picked = nullptr;
            while (!picked) {
                // `misses` is shared by all the picks of one scan, so reaching the limit ends the
                // whole scan, even with places still free.
                if (misses >= kScanMisses) return;
                Entity& candidate =
                    around[Random::range(0, static_cast<int>(around.size()))]->entity();
                obj_rates* traits = findTraits(candidate);
                if (traits && traits->Can_be_dragged_byBlackHole)
                    picked = &candidate;
                else if (++misses >= kScanMisses)
                    return;
            }
            // A repeated pick is still listed, but costs as many misses as it has entries already.
            // With one draggable collider around and an empty list, four picks cost 0, 1, 2 and 3;
            // the total of 6 then stops the scan with that object listed four times.
            misses += timesListed(*picked);
            listOfObjectsToMagnet.emplace_back(picked);
        }
    }
    Log::info("Количество объектов на добавление " + std::to_string(need));
    Log::info("Количество объектов в листе черной дыры " +
              std::to_string(listOfObjectsToMagnet.size()));
}

void BlackHole::lateUpdate() {
    // Index walk: a pull may drop the entry it works on, which ends the pass.
    for (size_t i = 0; i < listOfObjectsToMagnet.size(); ++i) {
        // A copy, not a reference: do_delObject() erases the element from the vector while still
        // using this handle.
        Ref<Entity> entry = listOfObjectsToMagnet[i];
        Entity* e = entry.get();
        if (!e) {
            Log::info("Притяжение не выполнено, ибо геймобъект равен null " + entity().name());
            do_delObject(entry);
            Log::info("Удалил объект из листа " + entity().name());
            return;
        }
        // True means the list has shrunk and the index no longer fits it, so the pass ends; the
        // entries behind wait for the next frame.
        bool dropped = MagnetObject(*e);
        Log::info("Притяжение выполнено");
        if (dropped) return;
    }
}

bool BlackHole::MagnetObject(Entity& e) {
    if (!Is_ObjInRange(e, entity(), BH_sphere_radius)) {
        // Only leaves the list; the object itself stays in the scene.
        deleteMeFromList(&e);
        return true;
    }
    // Points from the object to the hole, as GetDirection() gives its first argument's position
    // minus its second's.
    Vector3 towards = GetDirection(entity(), e);
    float d = towards.magnitude();
    RigidBody* body = e.getComponent<RigidBody>();
    obj_rates* traits = findTraits(e);
    if (!body || !traits) {
        Log::warning("BlackHole " + entity().name() + ": " + e.name() +
                     (body ? " has lost its obj_rates" : " has no RigidBody") + "; not pulled");
        return false;
    }
    // The pull is zero at the rim and grows towards the middle: with radius 10, an object 4 away
    // gets a factor of (10 - 4) * 0.3 = 1.8. The range test above keeps this factor from turning
    // negative. An object listed twice is pulled twice in a pass.
    Vector3 force = towards.normalized() * power * ((BH_sphere_radius - d) * 0.3f) *
                    world().time().deltaTime() * traits->BH_force_multiplier;
    body->addForce(force, ForceMode::Force);
    return false;
}

void BlackHole::onTriggerEnter(Collider& other) {
    Entity& victim = other.entity();
    // The body must be on the collider's own entity; a collider on a child without one is ignored.
    if (!victim.getComponent<RigidBody>()) return;
    playEffect_swallow(victim);
    // Seen sucked into the middle as it goes.
    leaveVanishGhost(world(), victim, transform().position() - victim.transform().position(), 0.5f,
                     0.05f, {0.15f, 0.05f, 0.25f, 1.0f});
    // The swallow is heard even with the sound switch off.
    if (AudioSource* source = audSource.get())
        source->playOneShot(sound_swallow);
    else
        Log::warning("BlackHole " + entity().name() + ": no AudioSource for the swallow sound");
    // Comes last because the effect and the ghost above still read the victim's position.
    do_delObject(&victim);
}

void BlackHole::do_delObject(const Ref<Entity>& e) {
    deleteMeFromList(e);
    // An entry whose entity is already gone is just taken off the list.
    if (Entity* target = e.get()) world().destroy(target);
}

void BlackHole::playEffect_swallow(const Entity& e) {
    if (!ps_swallow) {
        Log::warning("BlackHole " + entity().name() + ": no ps_swallow effect is set");
        return;
    }
    world().instantiate(*ps_swallow, e.transform().position(), Quaternion::identity());
}

// The limit is inclusive: an object exactly at the radius stays listed, with a pull of zero.
bool BlackHole::Is_ObjInRange(const Entity& a, const Entity& b, float reqDist) {
    return Vector3::distance(a.transform().position(), b.transform().position()) <= reqDist;
}

Vector3 BlackHole::GetDirection(const Entity& a, const Entity& b) {
    return a.transform().position() - b.transform().position();
}

// Removes the first match only, so an object listed several times keeps its other entries. Nothing
// happens if it is not listed.
void BlackHole::deleteMeFromList(const Ref<Entity>& e) {
    auto it = std::find(listOfObjectsToMagnet.begin(), listOfObjectsToMagnet.end(), e);
    if (it != listOfObjectsToMagnet.end()) listOfObjectsToMagnet.erase(it);
}

int BlackHole::timesListed(Entity& e) const {
    Ref<Entity> ref(&e);
    return static_cast<int>(
        std::count(listOfObjectsToMagnet.begin(), listOfObjectsToMagnet.end(), ref));
}

void BlackHole::dumpState(nlohmann::json& out) const {
    // Counts entries, so an object listed twice counts as two.
    dumpEntry(out, "captured", listOfObjectsToMagnet.size());
}

}  // namespace sb
