#include "saves/save_document.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/data/asset.h"
#include "platform/physics/body_budget.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"
#include "ragdoll/dude02_controller.h"
#include "ragdoll/dudeConfig.h"
#include "saves/creations.h"
#include "saves/save_parts.h"

namespace sb {

using nlohmann::json;

namespace {

// Past these nothing of a map stands or moves; a save holding more is not one of ours.
constexpr float kMaxPlacement = 1.0e6f;
constexpr float kMaxSpeed = 1.0e5f;
constexpr float kMinScale = 1.0e-3f;
constexpr float kMaxScale = 1.0e3f;
constexpr size_t kMaxSavedThings = 100000;

json vec(Vector3 v) {
    return json::array({v.x, v.y, v.z});
}
json quat(Quaternion q) {
    return json::array({q.x, q.y, q.z, q.w});
}

json bodyState(Entity& e) {
    const Transform& t = e.transform();
    json j;
    j["position"] = vec(t.position());
    j["rotation"] = quat(t.rotation());
    if (RigidBody* rb = e.getComponent<RigidBody>()) {
        j["velocity"] = vec(rb->velocity());
        j["angularVelocity"] = vec(rb->angularVelocity());
        // A kinematic body (a standing ragdoll's limb) follows its animation, asleep or not.
        if (!rb->isKinematic()) j["sleeping"] = rb->isSleeping();
    }
    return j;
}

bool sameRotation(Quaternion a, Quaternion b) {
    // q and -q turn alike.
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(dot) > 1.0f - 1.0e-6f;
}

// A ragdoll stands, carried by its animation, until it is knocked over; then its limbs are
// loose for good and its standing controller is gone.
bool standsAsMade(const Entity& e) {
    return !e.getComponentsInChildren<dude02_controller>(true).empty();
}

// The looks of a made thing: the material of each figure in it, in tree order.
json looksOf(const Entity& root) {
    json looks = json::array();
    for (SkinnedMeshRenderer* r : root.getComponentsInChildren<SkinnedMeshRenderer>(true))
        looks.push_back(r->material ? r->material.path() : std::string());
    return looks;
}

// Reads fields with the JSON path of each fault.
class Reader {
public:
    explicit Reader(std::string display) : display_(std::move(display)) {}

    void fail(const std::string& path, const std::string& what) {
        if (error.empty()) error = display_ + ": " + path + ": " + what;
    }
    bool ok() const { return error.empty(); }

    bool floats(const json& j, const std::string& path, float* out, size_t n, float limit,
                const char* what) {
        if (!j.is_array() || j.size() != n) {
            fail(path, std::string("expected ") + what);
            return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) {
                fail(path + "[" + std::to_string(i) + "]", "expected a number");
                return false;
            }
            double v = j[i].get<double>();
            if (!std::isfinite(v) || std::fabs(v) > limit) {
                fail(path + "[" + std::to_string(i) + "]",
                     "the number " + j[i].dump() + " lies outside -" + json(limit).dump() + ".." +
                         json(limit).dump());
                return false;
            }
            out[i] = static_cast<float>(v);
        }
        return true;
    }
    bool vector(const json& obj, const std::string& path, const char* key, Vector3& out,
                float limit) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            fail(path, std::string("\"") + key + "\" is missing");
            return false;
        }
        float f[3];
        if (!floats(*it, path + "." + key, f, 3, limit, "a vector [x, y, z]")) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    bool rotation(const json& obj, const std::string& path, Quaternion& out) {
        auto it = obj.find("rotation");
        if (it == obj.end()) {
            fail(path, "\"rotation\" is missing");
            return false;
        }
        float f[4];
        if (!floats(*it, path + ".rotation", f, 4, 2.0f, "a rotation [x, y, z, w]")) return false;
        float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]);
        if (std::fabs(len - 1.0f) > 1.0e-3f) {
            fail(path + ".rotation", "a rotation needs length 1, this one has " + json(len).dump());
            return false;
        }
        out = {f[0] / len, f[1] / len, f[2] / len, f[3] / len};
        return true;
    }
    bool scale(const json& obj, const std::string& path, Vector3& out) {
        auto it = obj.find("scale");
        if (it == obj.end()) return true;
        float f[3];
        if (!floats(*it, path + ".scale", f, 3, kMaxScale, "a scale [x, y, z]")) return false;
        for (float v : f)
            if (v < kMinScale) {
                fail(path + ".scale", "each scale lies within " + json(kMinScale).dump() + ".." +
                                          json(kMaxScale).dump());
                return false;
            }
        out = {f[0], f[1], f[2]};
        return true;
    }
    bool keys(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found = found || it.key() == k;
            if (!found) {
                fail(path + "." + it.key(), "unknown key \"" + it.key() + "\"");
                return false;
            }
        }
        return true;
    }
    bool list(const json& obj, const std::string& path, const char* key, const json*& out) {
        static const json empty = json::array();
        auto it = obj.find(key);
        out = &empty;
        if (it == obj.end()) return true;
        if (!it->is_array()) {
            fail(path + "." + key, "expected a list");
            return false;
        }
        if (it->size() > kMaxSavedThings) {
            fail(path + "." + key, "more than " + std::to_string(kMaxSavedThings) + " entries");
            return false;
        }
        out = &*it;
        return true;
    }

    std::string error;

private:
    std::string display_;
};

struct BodyState {
    Vector3 position, velocity, angularVelocity, scale = Vector3::one();
    Quaternion rotation;
    bool hasMotion = false;
    bool sleeping = false;
};

bool readBody(Reader& r, const json& j, const std::string& path, BodyState& b,
              bool withKeyAndScale) {
    if (!j.is_object()) {
        r.fail(path, "expected a body object");
        return false;
    }
    if (withKeyAndScale
            ? !r.keys(j, path,
                      {"key", "scale", "position", "rotation", "velocity", "angularVelocity",
                       "sleeping"})
            : !r.keys(j, path, {"position", "rotation", "velocity", "angularVelocity", "sleeping"}))
        return false;
    if (!r.vector(j, path, "position", b.position, kMaxPlacement) ||
        !r.rotation(j, path, b.rotation))
        return false;
    if (withKeyAndScale && !r.scale(j, path, b.scale)) return false;
    if (j.contains("velocity") || j.contains("angularVelocity")) {
        b.hasMotion = true;
        if (!r.vector(j, path, "velocity", b.velocity, kMaxSpeed) ||
            !r.vector(j, path, "angularVelocity", b.angularVelocity, kMaxSpeed))
            return false;
    }
    if (auto it = j.find("sleeping"); it != j.end()) {
        if (!it->is_boolean()) {
            r.fail(path + ".sleeping", "expected true or false");
            return false;
        }
        b.sleeping = it->get<bool>();
    }
    return true;
}

void applyBody(Entity& e, const BodyState& b) {
    e.transform().setPositionAndRotation(b.position, b.rotation);
    RigidBody* rb = e.getComponent<RigidBody>();
    if (!rb || !b.hasMotion) return;
    rb->setVelocity(b.velocity);
    rb->setAngularVelocity(b.angularVelocity);
    if (b.sleeping)
        rb->sleep();
    else
        rb->wakeUp();
}

struct MadeEntry {
    std::shared_ptr<const Template> tpl;
    Vector3 position, scale = Vector3::one();
    Quaternion rotation;
    std::vector<BodyState> bodies;
    bool fallen = false;
    std::vector<Asset<Material>> looks;
};

bool readRagdoll(Reader& r, World& world, const json& j, const std::string& path, MadeEntry& m) {
    if (auto it = j.find("ragdoll"); it != j.end()) {
        if (*it != "standing" && *it != "fallen") {
            r.fail(path + ".ragdoll", "expected \"standing\" or \"fallen\"");
            return false;
        }
        if (!standsAsMade(*m.tpl->root())) {
            r.fail(path + ".ragdoll", "the template \"" + m.tpl->path() + "\" is no ragdoll");
            return false;
        }
        m.fallen = *it == "fallen";
    }
    auto it = j.find("looks");
    if (it == j.end()) return true;
    size_t figures = m.tpl->root()->getComponentsInChildren<SkinnedMeshRenderer>(true).size();
    if (!it->is_array() || it->size() != figures) {
        r.fail(path + ".looks", "expected a list of " + std::to_string(figures) +
                                    " material paths, one for each figure of the template");
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        std::string p = path + ".looks[" + std::to_string(i) + "]";
        if (!(*it)[i].is_string()) {
            r.fail(p, "expected a material path");
            return false;
        }
        std::string why;
        Asset<Material> look;
        if (!(*it)[i].get_ref<const std::string&>().empty()) {
            look = world.assets().get<Material>((*it)[i].get<std::string>(), &why);
            if (!look) {
                r.fail(p, why);
                return false;
            }
        }
        m.looks.push_back(std::move(look));
    }
    return true;
}

// A made thing as it was saved: knocked over or not, in its looks. The look picked in the
// spawn menu now does not dress it again.
void applyRagdoll(Entity& e, const MadeEntry& m) {
    if (m.fallen)
        for (dude02_controller* c : e.getComponentsInChildren<dude02_controller>(true)) {
            // The controller finds its figure's body and animation as it starts; a new one
            // has not yet.
            c->start();
            c->SwitchOff_Animator();
        }
    if (m.looks.empty()) return;
    for (dudeConfig* c : e.getComponentsInChildren<dudeConfig>(true))
        c->setEnabled(false);
    auto figures = e.getComponentsInChildren<SkinnedMeshRenderer>(true);
    for (size_t i = 0; i < figures.size() && i < m.looks.size(); ++i)
        if (m.looks[i]) figures[i]->setMaterial(m.looks[i]);
}

struct MapEntry {
    Entity* entity = nullptr;
    BodyState state;
};

bool readMade(Reader& r, World& world, const json& j, const std::string& path, MadeEntry& m) {
    if (!j.is_object()) {
        r.fail(path, "expected an entity object {template, transform, bodies}");
        return false;
    }
    if (!r.keys(j, path, {"template", "transform", "bodies", "ragdoll", "looks"})) return false;
    auto tp = j.find("template");
    if (tp == j.end() || !tp->is_string()) {
        r.fail(path + ".template", "expected a template path");
        return false;
    }
    std::string why;
    m.tpl = world.assets().load<Template>(tp->get<std::string>(), &why);
    if (!m.tpl || !m.tpl->root()) {
        r.fail(path + ".template", why.empty() ? "the template holds no entity" : why);
        return false;
    }
    if (!readRagdoll(r, world, j, path, m)) return false;
    auto tj = j.find("transform");
    if (tj == j.end() || !tj->is_object()) {
        r.fail(path + ".transform", "expected an object {position, rotation, scale}");
        return false;
    }
    std::string tpath = path + ".transform";
    if (!r.keys(*tj, tpath, {"position", "rotation", "scale"}) ||
        !r.vector(*tj, tpath, "position", m.position, kMaxPlacement) ||
        !r.rotation(*tj, tpath, m.rotation) || !r.scale(*tj, tpath, m.scale))
        return false;
    const json* bodies = nullptr;
    if (!r.list(j, path, "bodies", bodies)) return false;
    size_t expected = Creations::bodiesOf(*m.tpl->root()).size();
    if (bodies->size() != expected) {
        r.fail(path + ".bodies", "the template \"" + m.tpl->path() + "\" has " +
                                     std::to_string(expected) + " bodies, the save lists " +
                                     std::to_string(bodies->size()));
        return false;
    }
    m.bodies.resize(bodies->size());
    for (size_t i = 0; i < bodies->size(); ++i)
        if (!readBody(r, (*bodies)[i], path + ".bodies[" + std::to_string(i) + "]", m.bodies[i],
                      false))
            return false;
    return true;
}

Entity* mapBody(World& world, Reader& r, const json& key, const std::string& path) {
    if (!key.is_string()) {
        r.fail(path, "expected the key of one of the map's bodies");
        return nullptr;
    }
    for (const auto& b : Creations::of(world)->mapBodies(world))
        if (b.key == key.get_ref<const std::string&>()) {
            if (!b.entity || b.entity->isDestroyed()) break;
            return b.entity.get();
        }
    r.fail(path, "the map has no body " + key.dump() + " (left)");
    return nullptr;
}

struct MapChanges {
    std::vector<Entity*> deleted, asleep;
    std::vector<MapEntry> moved;
};

bool readKeys(Reader& r, World& world, const json& list, const std::string& path,
              std::vector<Entity*>& out) {
    for (size_t i = 0; i < list.size(); ++i) {
        Entity* e = mapBody(world, r, list[i], path + "[" + std::to_string(i) + "]");
        if (!e) return false;
        out.push_back(e);
    }
    return true;
}

bool readMapChanges(Reader& r, World& world, const json& j, MapChanges& changes) {
    const std::string path = "$.mapChanges";
    if (!j.is_object()) {
        r.fail(path, "expected an object {deleted, moved, asleep}");
        return false;
    }
    if (!r.keys(j, path, {"deleted", "moved", "asleep"})) return false;
    const json *del = nullptr, *mov = nullptr, *asleep = nullptr;
    if (!r.list(j, path, "deleted", del) || !r.list(j, path, "moved", mov) ||
        !r.list(j, path, "asleep", asleep))
        return false;
    if (!readKeys(r, world, *del, path + ".deleted", changes.deleted) ||
        !readKeys(r, world, *asleep, path + ".asleep", changes.asleep))
        return false;
    std::vector<MapEntry>& moved = changes.moved;
    for (size_t i = 0; i < mov->size(); ++i) {
        std::string p = path + ".moved[" + std::to_string(i) + "]";
        MapEntry m;
        if (!readBody(r, (*mov)[i], p, m.state, true)) return false;
        auto key = (*mov)[i].find("key");
        if (key == (*mov)[i].end()) {
            r.fail(p, "\"key\" is missing");
            return false;
        }
        m.entity = mapBody(world, r, *key, p + ".key");
        if (!m.entity) return false;
        moved.push_back(m);
    }
    return true;
}

}  // namespace

json writeSave(World& world) {
    Creations* creations = Creations::of(world);
    json doc;
    doc["format"] = "sandbox-save";
    doc["version"] = kSaveFormatVersion;
    doc["game"] = kGameVersion;
    doc["map"] = world.scene().name();
    doc["time"] = world.time().time();
    json entities = json::array();
    json deleted = json::array(), moved = json::array(), asleep = json::array();
    int bodies = 0;
    SavedBodies ids;
    if (creations) {
        for (const Creations::Made* m : creations->made()) {
            json e;
            e["template"] = m->templatePath;
            Entity* root = m->root.get();
            // A root gone while limbs stay (a ragdoll's parts leave it): the first part left
            // stands in for its placement.
            for (size_t i = 0; (!root || root->isDestroyed()) && i < m->parts.size(); ++i)
                root = m->parts[i].get();
            if (!root || root->isDestroyed()) continue;
            const Transform& t = root->transform();
            e["transform"] = {{"position", vec(t.position())},
                              {"rotation", quat(t.rotation())},
                              {"scale", vec(t.localScale())}};
            json list = json::array();
            for (const auto& p : m->parts) {
                // A lost limb keeps its place in the list, where the template puts it.
                if (p && !p->isDestroyed()) ids.noteMade(*p, entities.size(), list.size());
                list.push_back(p && !p->isDestroyed() ? bodyState(*p) : bodyState(*root));
                ++bodies;
            }
            e["bodies"] = std::move(list);
            Entity* made = m->root && !m->root->isDestroyed() ? m->root.get() : nullptr;
            if (auto tpl = world.assets().load<Template>(m->templatePath);
                tpl && tpl->root() && standsAsMade(*tpl->root()))
                e["ragdoll"] = made && standsAsMade(*made) ? "standing" : "fallen";
            if (json looks = made ? looksOf(*made) : json::array(); !looks.empty())
                e["looks"] = std::move(looks);
            entities.push_back(std::move(e));
        }
        for (const auto& b : creations->mapBodies(world)) {
            if (!b.entity || b.entity->isDestroyed()) {
                deleted.push_back(b.key);
                continue;
            }
            ++bodies;
            ids.noteMap(*b.entity, b.key);
            const Transform& t = b.entity->transform();
            RigidBody* rb = b.entity->getComponent<RigidBody>();
            bool still = !rb || (rb->velocity() == Vector3::zero() &&
                                 rb->angularVelocity() == Vector3::zero());
            if (still && t.position() == b.position && sameRotation(t.rotation(), b.rotation) &&
                t.localScale() == b.scale) {
                // Where the map put it, asleep: a fresh load has it awake until it settles.
                if (rb && !rb->isKinematic() && rb->isSleeping()) asleep.push_back(b.key);
                continue;
            }
            json j = bodyState(*b.entity);
            j["key"] = b.key;
            j["scale"] = vec(t.localScale());
            moved.push_back(std::move(j));
        }
    }
    doc["bodies"] = bodies;
    doc["entities"] = std::move(entities);
    doc["mapChanges"] = {{"deleted", std::move(deleted)},
                         {"moved", std::move(moved)},
                         {"asleep", std::move(asleep)}};
    for (const SavePart& part : saveParts())
        if (json j = part.write(world, ids); !j.is_null()) doc[part.key] = std::move(j);
    return doc;
}

namespace {

bool knownKey(const std::string& key) {
    for (const char* k : {"format", "version", "game", "map", "time", "bodies", "name", "saved",
                          "entities", "mapChanges"})
        if (key == k) return true;
    for (const SavePart& part : saveParts())
        if (key == part.key) return true;
    return false;
}

// The parts of the save kept by other modules, put back once the creation is in place.
void applyParts(World& world, const json& doc, const std::string& display,
                std::vector<std::vector<Entity*>> made, const MapChanges& changes,
                std::vector<std::string>& refused) {
    SavedBodies bodies;
    bodies.setMade(std::move(made));
    std::vector<std::pair<std::string, Entity*>> map;
    for (const auto& b : Creations::of(world)->mapBodies(world))
        if (b.entity && !b.entity->isDestroyed() &&
            std::find(changes.deleted.begin(), changes.deleted.end(), b.entity.get()) ==
                changes.deleted.end())
            map.emplace_back(b.key, b.entity.get());
    bodies.setMap(std::move(map));
    for (const SavePart& part : saveParts()) {
        auto it = doc.find(part.key);
        if (it == doc.end()) continue;
        std::vector<std::string> mine;
        part.apply(world, *it, "$." + part.key, bodies, mine);
        for (const std::string& why : mine)
            refused.push_back(display + ": " + why);
    }
}

bool readSave(World& world, const json& doc, const std::string& display, std::string& error,
              std::vector<std::string>* refused) {
    Reader r(display);
    if (!doc.is_object()) {
        r.fail("$", "expected a saved creation (a JSON object)");
        error = r.error;
        return false;
    }
    if (doc.value("format", json()) != "sandbox-save") {
        r.fail("$.format", "this is not a saved creation of this game");
        error = r.error;
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() < 1) {
        r.fail("$.version", "expected the format version, a whole number from 1");
    } else if (version->get<long long>() > kSaveFormatVersion) {
        r.fail("$.version", "the save was written by a newer version of the game (format " +
                                version->dump() + "; this game reads up to " +
                                std::to_string(kSaveFormatVersion) + ")");
    } else if (!doc.contains("map") || !doc["map"].is_string()) {
        r.fail("$.map", "expected the name of the map");
    } else if (doc["map"].get<std::string>() != world.scene().name()) {
        r.fail("$.map", "the save is of the map \"" + doc["map"].get<std::string>() +
                            "\", not of \"" + world.scene().name() + "\"");
    }
    for (auto it = doc.begin(); r.ok() && it != doc.end(); ++it)
        if (!knownKey(it.key())) r.fail("$." + it.key(), "unknown key \"" + it.key() + "\"");
    for (const char* key : {"game", "name", "saved"})
        if (r.ok() && doc.contains(key) &&
            (!doc[key].is_string() || doc[key].get_ref<const std::string&>().size() > 256))
            r.fail(std::string("$.") + key, "expected a string of at most 256 bytes");
    if (r.ok() && doc.contains("time") &&
        (!doc["time"].is_number() || !(doc["time"].get<double>() >= 0.0) ||
         !std::isfinite(doc["time"].get<double>())))
        r.fail("$.time", "expected the game time in seconds, a number from 0");
    if (r.ok() && doc.contains("bodies") &&
        (!doc["bodies"].is_number_integer() || doc["bodies"].get<long long>() < 0))
        r.fail("$.bodies", "expected the number of bodies, a whole number from 0");
    if (r.ok() && !Creations::of(world)) r.fail("$", "this world keeps no creations");
    const json* list = nullptr;
    if (r.ok()) r.list(doc, "$", "entities", list);
    std::vector<MadeEntry> made;
    for (size_t i = 0; r.ok() && i < list->size(); ++i) {
        made.emplace_back();
        readMade(r, world, (*list)[i], "$.entities[" + std::to_string(i) + "]", made.back());
    }
    MapChanges changes;
    if (r.ok() && doc.contains("mapChanges")) readMapChanges(r, world, doc["mapChanges"], changes);
    if (!r.ok()) {
        error = r.error;
        return false;
    }
    if (!refused) return true;

    // Everything checked: only now does the map change.
    for (Entity* e : changes.deleted)
        world.destroy(e);
    for (Entity* e : changes.asleep)
        if (RigidBody* rb = e->getComponent<RigidBody>()) rb->sleep();
    for (const MapEntry& m : changes.moved) {
        m.entity->transform().setLocalScale(m.state.scale);
        applyBody(*m.entity, m.state);
    }
    std::vector<std::vector<Entity*>> madeBodies;
    for (const MadeEntry& m : made) {
        madeBodies.emplace_back();
        Entity* e = world.instantiate(*m.tpl, m.position, m.rotation);
        if (!e) continue;
        e->transform().setLocalScale(m.scale);
        applyRagdoll(*e, m);
        std::vector<Ref<Entity>> parts = Creations::bodiesOf(*e);
        for (size_t i = 0; i < parts.size(); ++i) {
            applyBody(*parts[i], m.bodies[i]);
            madeBodies.back().push_back(parts[i].get());
        }
        Creations::noteMade(world, *e, m.tpl->path());
        BodyBudget::noteSpawned(world, *e);
    }
    applyParts(world, doc, display, std::move(madeBodies), changes, *refused);
    return true;
}

}  // namespace

bool applySave(World& world, const json& doc, const std::string& display, std::string& error,
               std::vector<std::string>& refused) {
    refused.clear();
    return readSave(world, doc, display, error, &refused);
}

bool applySave(World& world, const json& doc, const std::string& display, std::string& error) {
    std::vector<std::string> refused;
    return applySave(world, doc, display, error, refused);
}

bool checkSave(World& world, const json& doc, const std::string& display, std::string& error) {
    return readSave(world, doc, display, error, nullptr);
}

}  // namespace sb
