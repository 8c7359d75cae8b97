/*
 * Reads JSON entity trees into a scene or the template store, and writes them back. One
 * FileContext per file carries the current JSON path, errors, ids and limits through buildEntity,
 * which recurses by way of readEntityKeys for children and clones a cached prototype for a
 * template placement. References wait until finish, which resolves them once the file's entities
 * exist and then keeps the result or discards it whole. The loader installed by
 * registerTemplateLoader takes the same route for template files, so loads can nest. Saving goes
 * over the entities twice: TreeWriter first numbers them, then writes them.
 */
#include "platform/data/scene_loader.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/text_form.h"
#include "platform/data/asset.h"
#include "platform/data/json_file.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/clone.h"
#include "platform/scene/entity.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"

namespace sb {

using nlohmann::json;

std::string LoadReport::text() const {
    std::string out;
    for (const auto& e : errors)
        out += (out.empty() ? "" : "\n") + e;
    return out;
}

namespace {

// Largest size, in either direction, of a local position on one axis. Just below it neighbouring
// floats are 0.0625 apart.
constexpr float kMaxPlacement = 1.0e6f;

class FileContext final : public ReadContext {
public:
    FileContext(std::string file, AssetCache& assets) : file_(std::move(file)), assets_(assets) {}

    // The message takes the path as it stands at the call, so callers extend path with a PathGuard
    // before they read a child value. An error does not stop the reading: later faults are
    // gathered too, and finish fails the load if there are any.
    void error(const std::string& message) override {
        errors.push_back(escapeInvalidUtf8(file_ + ": " + path + ": " + message));
    }
    // An id may name an entity further down the file, so the assignment waits for resolveAll. The
    // path is stored with it because ctx.path will have moved on by then, and the storage that
    // assign writes into has to stay in place until then.
    void resolveEntity(const std::string& id, std::function<void(Entity*)> assign) override {
        pending_.push_back({id, path, std::move(assign)});
    }
    std::shared_ptr<const void> loadAsset(std::type_index type,
                                          const std::string& assetPath) override {
        std::string why;
        auto v = assets_.load(type, assetPath, why);
        if (!v) error(why);
        return v;
    }

    // The first entity keeps a repeated id. Ids are per file: those inside a placed template
    // belong to that template's own context and cannot be referred to from here.
    void addId(const std::string& id, Entity* e) {
        if (!ids_.emplace(id, e).second) error("id \"" + id + "\" is used twice in this file");
    }
    // Runs after building. The path is put back for each entry, so a missing id is reported where
    // the reference was written.
    void resolveAll() {
        for (auto& p : pending_) {
            path = p.path;
            auto it = ids_.find(p.id);
            if (it == ids_.end()) {
                error("no entity with id \"" + p.id + "\" in this file");
                continue;
            }
            p.assign(it->second);
        }
        pending_.clear();
    }

    AssetCache& assets() { return assets_; }

    // A component this file lists, at the JSON path it is listed at: looked over once the
    // file's references are resolved.
    void noteComponent(Component& c) {
        // This keeps a raw pointer, so the component has to outlive warnAboutListed; finish calls
        // that only when it keeps the entities.
        if (c.type().loadCheck) listed_.push_back({&c, path});
    }
    // Warnings for listed components that will do nothing, each with file and JSON path.
    void warnAboutListed() {
        for (const auto& [c, at] : listed_) {
            std::vector<std::string> found;
            c->type().loadCheck(*c, found);
            for (const std::string& what : found)
                Log::warning(escapeInvalidUtf8(file_ + ": " + at + ": " + what));
        }
        listed_.clear();
    }

    // Books `count` more entities whose deepest reaches `height` levels below the current
    // one; false (with the error, once) when that breaks a limit: the rest of the file is
    // then skipped, so a huge file reports one fault rather than one per entity.
    bool reserve(int count, int height) {
        if (overLimit_) return false;
        // Depth counts from 0 and height from 1. A single entity at depth 63 gives 64 and fits; a
        // template of height 3 placed at depth 62 gives 65 and is refused.
        if (depth + height > kMaxEntityDepth)
            error("entities nest deeper than " + std::to_string(kMaxEntityDepth) +
                  " levels (templates' entities included)");
        else if (entities_ + count > kMaxEntitiesPerLoad)
            error("the file expands to more than " + std::to_string(kMaxEntitiesPerLoad) +
                  " entities (templates' copies included)");
        else {
            entities_ += count;
            return true;
        }
        overLimit_ = true;
        return false;
    }

    std::vector<std::string> errors;
    // Level of the entity being read: 0 at the file's top.
    int depth = 0;

private:
    struct Pending {
        std::string id;
        std::string path;
        std::function<void(Entity*)> assign;
    };
    std::string file_;
    AssetCache& assets_;
    int entities_ = 0;
    bool overLimit_ = false;
    std::map<std::string, Entity*> ids_;
    std::vector<Pending> pending_;
    std::vector<std::pair<Component*, std::string>> listed_;
};

// Keeps ctx.path pointing at a child key for the lifetime of the guard.
class PathGuard {
public:
    // Saves the whole path, and the destructor puts it back on each way out of the scope, continue
    // and early return included. Nested guards build "$.entities[2].transform" from "$" one piece
    // at a time.
    PathGuard(ReadContext& ctx, const std::string& suffix) : ctx_(ctx), saved_(ctx.path) {
        ctx.path += suffix;
    }
    ~PathGuard() { ctx_.path = saved_; }

private:
    ReadContext& ctx_;
    std::string saved_;
};

void readTransform(Transform& t, const json& j, FileContext& ctx) {
    if (!j.is_object()) return expectedError(ctx, "an object {position, rotation, scale}", j);
    // Starting from the present values lets a placement give only some keys: with just "position",
    // the template's rotation and scale stay as they are.
    Vector3 pos = t.localPosition(), scale = t.localScale();
    Quaternion rot = t.localRotation();
    for (auto it = j.begin(); it != j.end(); ++it) {
        PathGuard g(ctx, "." + it.key());
        if (it.key() == "position")
            FieldCodec<Vector3>::read(pos, *it, ctx);
        else if (it.key() == "rotation")
            FieldCodec<Quaternion>::read(rot, *it, ctx);
        else if (it.key() == "scale")
            FieldCodec<Vector3>::read(scale, *it, ctx);
        else
            ctx.error("unknown transform key \"" + it.key() + "\"");
    }
    // Floats lose whole metres far out; nothing of a map stands there.
    if (!withinBounds(pos, -kMaxPlacement, kMaxPlacement)) {
        PathGuard g(ctx, ".position");
        ctx.error("the position " + toText(pos) + " lies farther than " + toText(kMaxPlacement) +
                  " from the origin on an axis");
        return;
    }
    t.setLocal(pos, rot, scale);
}

void readComponentFields(Component& c, const json& j, FileContext& ctx) {
    const TypeInfo& type = c.type();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "type") continue;
        PathGuard g(ctx, "." + key);
        // Handled before the field lookup, because it is set through setEnabled and not through a
        // registered field.
        if (key == "enabled") {
            if (!it->is_boolean())
                expectedError(ctx, "true or false", *it);
            else
                c.setEnabled(it->get<bool>());
            continue;
        }
        const FieldInfo* f = type.field(key);
        if (!f) {
            ctx.error("component " + type.name + " has no field \"" + key + "\"");
            continue;
        }
        f->access->read(c, *it, ctx);
    }
}

// The `nth` (from 0) live component of a type on the entity, or null.
Component* nthComponent(const Entity& e, const std::string& typeName, int nth) {
    // The && chain lowers nth only for live components of the right type. With nth 1, the first
    // match brings it to 0 and the second is returned.
    for (const auto& c : e.components())
        if (c->type().name == typeName && !c->isDestroyed() && nth-- == 0) return c.get();
    return nullptr;
}

void readComponents(Entity& e, const json& list, FileContext& ctx, bool overrideExisting) {
    if (!list.is_array()) return expectedError(ctx, "a list of components", list);
    // A placement's n-th listing of a type overrides the template's n-th component of it:
    // reading one component twice would leave the first read's pending references
    // pointing into storage the second read replaced.
    std::map<std::string, int> listed;
    for (size_t i = 0; i < list.size(); ++i) {
        PathGuard g(ctx, "[" + std::to_string(i) + "]");
        const json& cj = list[i];
        if (!cj.is_object()) {
            expectedError(ctx, "a component object with \"type\"", cj);
            continue;
        }
        auto typeIt = cj.find("type");
        if (typeIt == cj.end() || !typeIt->is_string()) {
            ctx.error("a component needs \"type\": its type name");
            continue;
        }
        const std::string& named = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = TypeRegistry::instance().find(named);
        if (!type) {
            ctx.error("unknown component type \"" + named + "\"");
            continue;
        }
        // A type's former name and its current one are the same type to a template's list.
        const std::string& typeName = type->name;
        // With two components of a type in the template, listings 0 and 1 override them; listing 2
        // finds none and adds a third. On an entity built without a template, each listing adds a
        // component.
        Component* target =
            overrideExisting ? nthComponent(e, typeName, listed[typeName]++) : nullptr;
        if (!target) target = e.addComponent(*type);
        readComponentFields(*target, cj, ctx);
        ctx.noteComponent(*target);
    }
}

Entity* buildEntity(const json& j, Scene& scene, Entity* parent, FileContext& ctx);

// Applies the keys to an entity that exists already, new or cloned. nlohmann::json keeps object
// keys sorted, so they arrive alphabetically: children are built before the components are read,
// however the file orders them.
void readEntityKeys(Entity& e, const json& j, Scene& scene, FileContext& ctx, bool isInstance) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        PathGuard g(ctx, "." + key);
        const json& v = *it;
        if (key == "template") continue;
        if (key == "id") {
            if (!v.is_string())
                expectedError(ctx, "a string id", v);
            else
                ctx.addId(v.get<std::string>(), &e);
        } else if (key == "name") {
            if (!v.is_string())
                expectedError(ctx, "a string", v);
            else
                e.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!v.is_string())
                expectedError(ctx, "a string", v);
            else
                e.setTag(v.get<std::string>());
        } else if (key == "layer") {
            // A number out of range is no string either, so it falls through to the last branch
            // and its general message.
            int index = -1;
            if (intFromJson(v, index) && index >= 0 && index < Layers::Count) {
                e.setLayer(index);
            } else if (v.is_string()) {
                auto layer = Layers::fromName(v.get<std::string>());
                if (layer)
                    e.setLayer(*layer);
                else
                    ctx.error("unknown layer \"" + v.get<std::string>() + "\"");
            } else {
                expectedError(ctx, "a layer name or a number 0..31", v);
            }
        } else if (key == "active") {
            if (!v.is_boolean())
                expectedError(ctx, "true or false", v);
            else
                e.setActive(v.get<bool>());
        } else if (key == "transform") {
            readTransform(e.transform(), v, ctx);
        } else if (key == "components") {
            readComponents(e, v, ctx, isInstance);
        } else if (key == "children") {
            if (!v.is_array()) {
                expectedError(ctx, "a list of entities", v);
                continue;
            }
            // Children sit one level deeper, which reserve checks. No return may come between here
            // and the decrement, or entities read later would count as too deep. A child that
            // fails has recorded its error, so its null result is ignored.
            ++ctx.depth;
            for (size_t i = 0; i < v.size(); ++i) {
                PathGuard cg(ctx, "[" + std::to_string(i) + "]");
                buildEntity(v[i], scene, &e, ctx);
            }
            --ctx.depth;
        } else {
            ctx.error("unknown entity key \"" + key + "\"");
        }
    }
}

// Returns null only before an entity was created, with an error on record, so null leaves nothing
// to clean up. Faults in the keys still return the entity, because it is in the scene by then and
// finish must be able to discard it.
Entity* buildEntity(const json& j, Scene& scene, Entity* parent, FileContext& ctx) {
    if (!j.is_object()) {
        expectedError(ctx, "an entity object", j);
        return nullptr;
    }
    auto tpl = j.find("template");
    if (tpl != j.end()) {
        Entity* e = nullptr;
        {
            PathGuard g(ctx, ".template");
            if (!tpl->is_string()) {
                expectedError(ctx, "a template path", *tpl);
                return nullptr;
            }
            auto t = std::static_pointer_cast<const Template>(
                ctx.loadAsset(typeid(Template), tpl->get<std::string>()));
            if (!t) return nullptr;
            // A template enters the cache before its root is set, so a missing root means it is
            // still being built further up the call stack: A places B, and B places A again.
            if (!t->root()) {
                ctx.error("template \"" + t->path() + "\" places itself inside itself");
                return nullptr;
            }
            // Checked before cloning, with the sizes measured when the template was loaded, so a
            // copy over the limit is never made.
            if (!ctx.reserve(t->entityCount(), t->height())) return nullptr;
            e = cloneTree(*t->root(), scene, parent);
        }
        readEntityKeys(*e, j, scene, ctx, true);
        return e;
    }
    if (!ctx.reserve(1, 1)) return nullptr;
    Entity* e = scene.createEntity("Entity", parent);
    readEntityKeys(*e, j, scene, ctx, false);
    return e;
}

// Entities in a tree and the levels it spans.
void measureTree(const Entity& e, int level, int& count, int& height) {
    // The caller passes level 1 for the root. A root with two children, one of which has a child
    // of its own, gives count 4 and height 3.
    ++count;
    height = std::max(height, level);
    for (const Entity* c : e.children())
        measureTree(*c, level + 1, count, height);
}

// Templates being built, one inside another: a placement inside a template's file loads the
// placed template there and then.
int templateNesting = 0;

// Ends a load, whether or not the reading went well. References are resolved before the errors are
// taken, since a missing id is an error too; a file with other faults thus gets its bad references
// reported in the same run. The list of built entities holds top-level ones alone, as discardTree
// works on whole trees.
LoadReport finish(FileContext& ctx, Scene& into, const std::vector<Entity*>& built) {
    ctx.resolveAll();
    LoadReport report;
    report.errors = std::move(ctx.errors);
    if (report.ok()) {
        ctx.warnAboutListed();
        return report;
    }
    // All or nothing: a faulty file leaves no entity behind. Last first, which keeps each
    // removal from the scene's root list cheap.
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        into.discardTree(*it);
    return report;
}

// A failure adds one error, which the template loader relies on when it takes errors.front().
bool parseFile(const std::filesystem::path& file, const std::string& display, json& out,
               std::vector<std::string>& errors) {
    std::string error;
    if (readJsonFile(file, display, out, error)) return true;
    errors.push_back(error);
    return false;
}

}  // namespace

LoadReport loadSceneJson(const json& doc, const std::string& displayName, Scene& into,
                         AssetCache& assets) {
    FileContext ctx(displayName, assets);
    ctx.path = "$";
    std::vector<Entity*> built;
    if (!doc.is_object()) {
        expectedError(ctx, "a scene object {name, entities}", doc);
        return finish(ctx, into, built);
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        PathGuard g(ctx, "." + it.key());
        if (it.key() == "name") {
            // The name is checked for its type only; nothing here copies it into the scene.
            if (!it->is_string()) expectedError(ctx, "a string", *it);
        } else if (it.key() == "entities") {
            if (!it->is_array()) {
                expectedError(ctx, "a list of entities", *it);
                continue;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                PathGuard eg(ctx, "[" + std::to_string(i) + "]");
                if (Entity* e = buildEntity((*it)[i], into, nullptr, ctx)) built.push_back(e);
            }
        } else {
            ctx.error("unknown scene key \"" + it.key() + "\"");
        }
    }
    return finish(ctx, into, built);
}

LoadReport loadSceneFile(const std::filesystem::path& file, const std::string& displayName,
                         Scene& into, AssetCache& assets) {
    json doc;
    LoadReport report;
    if (!parseFile(file, displayName, doc, report.errors)) return report;
    return loadSceneJson(doc, displayName, into, assets);
}

namespace {

// Tests string values at any depth, not just those under "template", so paths in component fields
// are found as well. "templates/crate.json" matches and "crate.json" does not. The size test keeps
// size() - 5 from wrapping below zero.
void collectTemplatePaths(const json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& v = j.get_ref<const std::string&>();
        bool named = v.rfind("templates/", 0) == 0 && v.size() > 5 &&
                     v.compare(v.size() - 5, 5, ".json") == 0;
        if (named && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    } else if (j.is_structured()) {
        for (const json& child : j)
            collectTemplatePaths(child, out);
    }
}

}  // namespace

std::vector<std::string> templatesNamedInFile(const std::filesystem::path& file) {
    json doc;
    std::vector<std::string> errors;
    std::vector<std::string> out;
    // A read error is dropped and the list stays empty; loadSceneFile reports the fault when it
    // reads the same file.
    if (parseFile(file, file.string(), doc, errors)) collectTemplatePaths(doc, out);
    return out;
}

void registerTemplateLoader() {
    AssetCache::registerLoader<Template>([](AssetCache& cache, const std::string& path,
                                            std::string& error) -> std::shared_ptr<const void> {
        // The outermost template enters with 0 and the 32nd with 31; one placed inside that enters
        // with 32 and is refused. The count lives outside FileContext because each nested load
        // makes a context of its own.
        if (templateNesting >= kMaxTemplateNesting) {
            error = path + ": templates place templates more than " +
                    std::to_string(kMaxTemplateNesting) + " files deep";
            return nullptr;
        }
        json doc;
        std::vector<std::string> errors;
        if (!parseFile(cache.fullPath(path), path, doc, errors)) {
            error = errors.front();
            return nullptr;
        }
        auto t = std::make_shared<Template>(path);
        // In the cache before building, so that a template naming itself finds this one.
        cache.put(typeid(Template), path, t);
        FileContext ctx(path, cache);
        ctx.path = "$";
        ++templateNesting;
        Entity* root = buildEntity(doc, cache.templateStore(), nullptr, ctx);
        --templateNesting;
        std::vector<Entity*> built;
        if (root) built.push_back(root);
        LoadReport report = finish(ctx, cache.templateStore(), built);
        if (!report.ok() || !root) {
            // The entry put in above has no root. Left in the cache, it would look like a cycle to
            // the next file that places this template.
            cache.forget(typeid(Template), path);
            error = report.ok() ? path + ": the template holds no entity" : report.text();
            return nullptr;
        }
        int count = 0, height = 0;
        // Measured after the build, so entities from placed templates are counted. These are the
        // numbers that reserve gets for each placement.
        measureTree(*root, 1, count, height);
        t->setRoot(root, count, height);
        return t;
    });
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

class TreeWriter final : public WriteContext {
public:
    // An entity outside the trees given to assignIds has no id in the output, so a reference to it
    // is written as null. The pointer itself must not be null.
    void writeId(const Entity* e, json& out) override {
        auto it = ids_.find(e->objectId().index);
        if (it == ids_.end())
            out = nullptr;
        else
            out = it->second;
    }
    void assignIds(const Entity& e) {
        // The right side is evaluated first, so the size is taken before the new entry goes in:
        // ids run e0, e1, e2, parents before their children.
        ids_[e.objectId().index] = "e" + std::to_string(ids_.size());
        for (Entity* c : e.children())
            assignIds(*c);
    }
    // A copy placed from a template is written out in full, with no "template" key. assignIds must
    // have covered the entity before, or its id would be an empty string.
    json write(const Entity& e) {
        json j;
        j["id"] = ids_[e.objectId().index];
        j["name"] = e.name();
        if (e.tag() != "Untagged") j["tag"] = e.tag();
        if (e.layer() != 0) j["layer"] = Layers::name(e.layer());
        if (!e.activeSelf()) j["active"] = false;
        const Transform& t = e.transform();
        json tj = json::object();
        if (t.localPosition() != Vector3::zero())
            FieldCodec<Vector3>::write(t.localPosition(), *this, tj["position"]);
        if (!(t.localRotation() == Quaternion::identity()))
            FieldCodec<Quaternion>::write(t.localRotation(), *this, tj["rotation"]);
        if (t.localScale() != Vector3::one())
            FieldCodec<Vector3>::write(t.localScale(), *this, tj["scale"]);
        if (!tj.empty()) j["transform"] = tj;
        json comps = json::array();
        for (const auto& c : e.components()) {
            if (c->isDestroyed()) continue;
            const TypeInfo& type = c->type();
            json cj;
            cj["type"] = type.name;
            if (!c->enabled()) cj["enabled"] = false;
            // The type's prototype holds the defaults. A component with nothing changed is written
            // as its type alone.
            for (const FieldInfo& f : type.fields)
                if (!f.access->equal(*c, *type.prototype)) f.access->write(*c, *this, cj[f.name]);
            comps.push_back(std::move(cj));
        }
        if (!comps.empty()) j["components"] = comps;
        json kids = json::array();
        for (Entity* c : e.children())
            kids.push_back(write(*c));
        if (!kids.empty()) j["children"] = kids;
        return j;
    }

private:
    std::map<uint32_t, std::string> ids_;
};

}  // namespace

json saveEntityTree(const Entity& root) {
    TreeWriter w;
    w.assignIds(root);
    return w.write(root);
}

json saveScene(const Scene& scene) {
    TreeWriter w;
    // All roots get ids before the first write, since a component under one root may refer to an
    // entity under a later one. Numbering and writing root by root would turn such a reference
    // into null.
    for (Entity* r : scene.roots())
        w.assignIds(*r);
    json doc;
    doc["name"] = scene.name();
    doc["entities"] = json::array();
    for (Entity* r : scene.roots())
        doc["entities"].push_back(w.write(*r));
    return doc;
}

}  // namespace sb
