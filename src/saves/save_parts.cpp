/*
 * Holds the registry of save parts and translates between bodies and the ids a save gives them.
 * When writing, noteMade and noteMap record ids that idOf looks up by pointer. When reading, find
 * resolves ids against the lists from setMade and setMap, so those must be set first.
 */
#include "saves/save_parts.h"

namespace sb {

namespace {

std::vector<SavePart>& parts() {
    // Built on first use, so registering from another file's static initializer works in any
    // order.
    static std::vector<SavePart> registered;
    return registered;
}

}  // namespace

void SavedBodies::noteMade(const Entity& e, size_t entity, size_t body) {
    ids_.emplace_back(&e, nlohmann::json{{"entity", entity}, {"body", body}});
}

void SavedBodies::noteMap(const Entity& e, const std::string& key) {
    ids_.emplace_back(&e, nlohmann::json{{"map", key}});
}

nlohmann::json SavedBodies::idOf(const Entity* e) const {
    for (const auto& [entity, id] : ids_)
        if (entity == e) return id;
    return nullptr;
}

Entity* SavedBodies::find(const nlohmann::json& id, std::string& why) const {
    if (!id.is_object()) {
        why = "expected a body {\"map\": key} or {\"entity\": n, \"body\": n}";
        return nullptr;
    }
    if (auto key = id.find("map"); key != id.end() && id.size() == 1) {
        if (key->is_string())
            for (const auto& [k, e] : map_)
                if (k == key->get_ref<const std::string&>()) return e;
        why = "the save holds no body " + key->dump() + " of the map";
        return nullptr;
    }
    auto entity = id.find("entity"), body = id.find("body");
    // Negatives are refused before the conversion to size_t, where -1 would become a huge index.
    if (id.size() != 2 || entity == id.end() || body == id.end() || !entity->is_number_integer() ||
        !body->is_number_integer() || entity->get<long long>() < 0 || body->get<long long>() < 0) {
        why = "expected a body {\"map\": key} or {\"entity\": n, \"body\": n}";
        return nullptr;
    }
    size_t n = entity->get<size_t>(), b = body->get<size_t>();
    // A null entry counts as a missing body, so a caller gets either a body or a reason.
    if (n >= made_.size() || b >= made_[n].size() || !made_[n][b]) {
        why = "the save holds no body " + std::to_string(b) + " of entity " + std::to_string(n);
        return nullptr;
    }
    return made_[n][b];
}

void registerSavePart(SavePart part) {
    for (SavePart& p : parts())
        if (p.key == part.key) {
            // Replaced in place, so the part keeps its position in the order.
            p = std::move(part);
            return;
        }
    parts().push_back(std::move(part));
}

const std::vector<SavePart>& saveParts() {
    return parts();
}

}  // namespace sb
