#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sb {

class Entity;
class World;

// The bodies of a save by the ids the save gives them: {"map": "Props/Crate#0"} for one of
// the map's own bodies, {"entity": 2, "body": 0} for the first body of the third thing made.
class SavedBodies {
public:
    // Writing: a body as the save lists it.
    void noteMade(const Entity& e, size_t entity, size_t body);
    void noteMap(const Entity& e, const std::string& key);
    // The id of a body the save holds; null for one it does not.
    nlohmann::json idOf(const Entity* e) const;

    // Reading: the made things and the map's bodies, once the creation is in place.
    void setMade(std::vector<std::vector<Entity*>> made) { made_ = std::move(made); }
    void setMap(std::vector<std::pair<std::string, Entity*>> map) { map_ = std::move(map); }
    // The body of an id; null with what is wrong in `why` when the save holds no such body.
    Entity* find(const nlohmann::json& id, std::string& why) const;

private:
    std::vector<std::pair<const Entity*, nlohmann::json>> ids_;
    std::vector<std::vector<Entity*>> made_;
    std::vector<std::pair<std::string, Entity*>> map_;
};

// A part of a save kept by a module the save document does not know (ropes and welds): a key
// of the document that the module writes and puts back.
struct SavePart {
    std::string key;
    // The part for the creation in `world`; null leaves the key out.
    std::function<nlohmann::json(World&, const SavedBodies&)> write;
    // Puts the part back once the creation is in place. What it cannot take it leaves out,
    // each with "<JSON path>: <what is wrong>" in `refused`; the rest goes in.
    std::function<void(World&, const nlohmann::json&, const std::string& path, const SavedBodies&,
                       std::vector<std::string>& refused)>
        apply;
};

// One part per key: registering a key again replaces it.
void registerSavePart(SavePart part);
const std::vector<SavePart>& saveParts();

}  // namespace sb
