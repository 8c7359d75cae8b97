/*
 * Builds one JSON object from a world as it stands at the call: the scene and clock figures, then
 * an entry for each entity in the order the scene visits them. Components describe themselves
 * through dumpState, so a new one needs no change here.
 */
#include "session/dump.h"

#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

using nlohmann::json;

namespace {
json vec(Vector3 v) {
    return json::array({v.x, v.y, v.z});
}
}  // namespace

json dumpWorld(World& world) {
    json out;
    out["scene"] = world.scene().name();
    out["sceneIndex"] = world.activeSceneIndex();
    out["time"] = world.time().time();
    out["frames"] = world.time().frameCount();
    json entities = json::array();
    world.scene().forEachEntity([&](Entity& e) {
        json j;
        j["name"] = e.name();
        j["tag"] = e.tag();
        j["active"] = e.activeInHierarchy();
        // A root entity gets null and not a missing key, so a reader can rely on the key being
        // there.
        j["parent"] = e.parent() ? json(e.parent()->name()) : json();
        j["position"] = vec(e.transform().position());
        j["rotation"] = vec(e.transform().eulerAngles());
        j["scale"] = vec(e.transform().lossyScale());
        json comps = json::array();
        json state = json::object();
        for (const auto& c : e.components()) {
            comps.push_back(c->type().name);
            json s = json::object();
            c->dumpState(s);
            // A component that writes nothing is left out, and an entity where none wrote has no
            // "state" key at all.
            if (!s.empty()) state[c->type().name] = s;
        }
        j["components"] = comps;
        if (!state.empty()) j["state"] = state;
        entities.push_back(std::move(j));
    });
    out["entities"] = std::move(entities);
    return out;
}

}  // namespace sb
