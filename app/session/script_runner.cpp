/*
 * Runs a script, a JSON list of steps, against a world. load checks each step's shape and kind and
 * queues it; processInput later carries the queue out in order, pausing at waits and stopping at
 * the first failure. Handlers are found by kind in one table shared by every runner, so other
 * modules must register theirs before a script that uses them is loaded. A step's own fields are
 * checked only when it runs, and its handler reports back through a StepResult.
 */
#include "session/script_runner.h"

#include <algorithm>

#include "platform/core/text_form.h"
#include "platform/data/asset.h"
#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"
#include "session/step_fields.h"

namespace sb {

using nlohmann::json;

namespace {

// Distances a step may name: well past any map, far below where floats lose metres.
constexpr float kMaxStepDistance = 1.0e6f;

Entity* findNamed(World& world, const json& step, std::string& error) {
    if (!step.contains("entity") || !step["entity"].is_string()) {
        error = "the step needs \"entity\": an entity name";
        return nullptr;
    }
    std::string name = step["entity"].get<std::string>();
    Entity* e = world.scene().find(name, true);
    // stepCall recognises a missing entity by the opening words "no entity", so rewording this
    // message would break optional calls.
    if (!e) error = "no entity named \"" + name + "\" in the scene";
    return e;
}

Component* findComponent(World& world, const json& step, std::string& error) {
    Entity* e = findNamed(world, step, error);
    if (!e) return nullptr;
    std::string type;
    if (!textField(step, "component", type, error)) return nullptr;
    Component* c = e->getComponent(type);
    if (!c) error = "\"" + e->name() + "\" has no component \"" + type + "\"";
    return c;
}

// Looks up the entity, component, operation and argument in turn before invoking anything, so a
// misspelt name fails the step with its reason. An optional call forgives only the missing entity;
// a missing component or operation still fails.
StepResult stepCall(World& world, const json& step) {
    std::string error;
    Entity* e = findNamed(world, step, error);
    // An optional call (the monkey's) is skipped when its entity is not in the scene.
    if (!e && step.contains("optional") && step["optional"] == true &&
        error.rfind("no entity", 0) == 0)
        return {};
    if (!e) return StepResult::fail(error);
    std::string type, op;
    if (!textField(step, "component", type, error) || !textField(step, "operation", op, error))
        return StepResult::fail(error);
    // An operation on "Entity" itself has no component type to look it up in, so its argument is
    // always read as a Bool. For a component the operation's own declaration replaces this.
    ArgKind kind = ArgKind::Bool;
    if (type != "Entity") {
        Component* c = e->getComponent(type);
        if (!c) return StepResult::fail("\"" + e->name() + "\" has no component \"" + type + "\"");
        const OperationInfo* info = c->type().operation(op);
        if (!info) return StepResult::fail(type + " has no operation \"" + op + "\"");
        kind = info->arg;
    }
    ArgValue arg;
    // A step without "argument" passes JSON null on, and argumentFromJson decides whether the
    // operation's kind accepts that.
    json given = step.contains("argument") ? step["argument"] : json();
    if (!argumentFromJson(kind, given, arg))
        return StepResult::fail(std::string("the operation takes ") + argKindName(kind) +
                                ", the step gives " + jsonTypeName(given));
    invokeOperation(e, type, op, arg);
    return {};
}

// Writes one reflected field through the registry, as a scene file would.
class StepReadContext final : public ReadContext {
public:
    explicit StepReadContext(World& world) : world_(world) { path = "value"; }
    // Errors are collected, joined by "; ", so one read can report several. stepSet takes an empty
    // string to mean success.
    void error(const std::string& message) override {
        errors += (errors.empty() ? "" : "; ") + message;
    }
    // A script refers to entities by name, so the id is looked up as a name here. When none
    // matches, assign is not called and the error is recorded.
    void resolveEntity(const std::string& id, std::function<void(Entity*)> assign) override {
        Entity* e = world_.scene().find(id, true);
        if (!e)
            error("no entity named \"" + id + "\"");
        else
            assign(e);
    }
    // On failure the loader's reason is recorded and its result is still returned, so the caller
    // must look at errors.
    std::shared_ptr<const void> loadAsset(std::type_index type, const std::string& p) override {
        std::string why;
        auto v = world_.assets().load(type, p, why);
        if (!v) error(why);
        return v;
    }
    std::string errors;

private:
    World& world_;
};

// The component and the reflected field that a "set" or "expect_field" step names.
const FieldInfo* namedField(World& world, const json& step, Component*& c, std::string& error) {
    c = findComponent(world, step, error);
    if (!c) return nullptr;
    std::string name;
    if (!textField(step, "field", name, error)) return nullptr;
    const FieldInfo* f = c->type().field(name);
    if (!f) error = c->type().name + " has no field \"" + name + "\"";
    return f;
}

StepResult stepSet(World& world, const json& step) {
    std::string error;
    Component* c = nullptr;
    const FieldInfo* f = namedField(world, step, c, error);
    if (!f) return StepResult::fail(error);
    StepReadContext ctx(world);
    f->access->read(*c, step.contains("value") ? step["value"] : json(), ctx);
    // The read's problems reach this step through the context, so they can be tested only after
    // the read.
    if (!ctx.errors.empty()) return StepResult::fail(ctx.errors);
    return {};
}

// Compares one reflected field with the value a scene file would hold (a label's text).
StepResult stepExpectField(World& world, const json& step) {
    // Writes an entity reference as the entity's name, the form stepSet reads, so a script can
    // compare a reference with a plain name. An unset reference becomes null.
    struct NameIds final : WriteContext {
        void writeId(const Entity* e, json& out) override { out = e ? json(e->name()) : json(); }
    };
    std::string error;
    Component* c = nullptr;
    const FieldInfo* f = namedField(world, step, c, error);
    if (!f) return StepResult::fail(error);
    NameIds ids;
    json have;
    f->access->write(*c, ids, have);
    // A step without "value" expects null, which is what an unset entity reference is written as.
    json want = step.contains("value") ? step["value"] : json();
    // JSON values are compared exactly, with no tolerance for fractions, though the whole number 1
    // equals 1.0.
    if (have != want)
        return StepResult::fail(c->entity().name() + "." + c->type().name + "." + f->name + " is " +
                                have.dump() + ", expected " + want.dump());
    return {};
}

StepResult stepWait(World&, const json& step) {
    float seconds = 0.0f;
    if (!step.contains("seconds") || !floatFromJson(step["seconds"], seconds) || seconds < 0.0f)
        return StepResult::fail("a wait needs \"seconds\": a number >= 0");
    // The handler does not wait itself: processInput reads the seconds from the result and pauses
    // the script. A wait of 0 lets the next step run in the same call.
    return {true, {}, seconds};
}

StepResult stepLog(World&, const json& step) {
    std::string text, error;
    if (!textField(step, "text", text, error)) return StepResult::fail(error);
    Log::info(text);
    return {};
}

StepResult stepExpectEntity(World& world, const json& step) {
    std::string name, tag, error;
    // -1 means no count was given, and then one match is enough. A "count" of 0 is different: it
    // passes only when nothing matches.
    int want = -1;
    if (!textField(step, "name", name, error) || !textField(step, "tag", tag, error) ||
        !countField(step, "count", want, error))
        return StepResult::fail(error);
    int count = 0;
    world.scene().forEachEntity([&](Entity& e) {
        // Inactive entities are left out. An empty name or tag matches anything, and when both are
        // given an entity must match both.
        if (!e.activeInHierarchy()) return;
        if (!name.empty() && e.name() != name) return;
        if (!tag.empty() && e.tag() != tag) return;
        ++count;
    });
    if (want >= 0) {
        if (count != want)
            return StepResult::fail("expected " + std::to_string(want) + " entities (" + name +
                                    tag + "), found " + std::to_string(count));
    } else if (count == 0) {
        return StepResult::fail("expected an entity (" + name + tag + "), found none");
    }
    return {};
}

// {"step": "expect_scene", "index": 1} or {"step": "expect_scene", "name": "Main menu"}
StepResult stepExpectScene(World& world, const json& step) {
    int index = world.activeSceneIndex();
    const std::string& name = world.scene().name();
    int wantIndex = -1;
    std::string wantName, error;
    if (!countField(step, "index", wantIndex, error) || !textField(step, "name", wantName, error))
        return StepResult::fail(error);
    // The step's keys are tested, not the values, so either check can be left out and an empty
    // "name" is still compared when it is given.
    if (step.contains("index") && wantIndex != index)
        return StepResult::fail("expected scene " + std::to_string(wantIndex) + ", the scene is " +
                                std::to_string(index) + " (" + name + ")");
    if (step.contains("name") && wantName != name)
        return StepResult::fail("expected the scene \"" + wantName + "\", found \"" + name + "\"");
    return {};
}

// Placements remembered by "remember" steps, by the name the script gave them.
std::vector<std::pair<std::string, std::pair<Vector3, Quaternion>>>& remembered() {
    // The list lasts as long as the program and is shared by all runners. It holds copies of
    // positions and rotations, not entity pointers, so a placement stays usable after its entity
    // or scene is gone.
    static std::vector<std::pair<std::string, std::pair<Vector3, Quaternion>>> list;
    return list;
}

StepResult stepRemember(World& world, const json& step) {
    std::string error, as;
    Entity* e = findNamed(world, step, error);
    if (!e) return StepResult::fail(error);
    if (!requiredText(step, "as", as, error)) return StepResult::fail(error);
    // Dropping an earlier entry keeps each name unique, so remembering under the same name again
    // moves the reference to the newest placement.
    std::erase_if(remembered(), [&](const auto& r) { return r.first == as; });
    remembered().push_back({as, {e->transform().position(), e->transform().rotation()}});
    return {};
}

// {"step": "expect_transform", "entity": "Main Camera", "since": "start",
//  "moved_at_least": 1, "turned_at_least": 5}   against a remembered placement, or
// {"step": "expect_transform", "entity": "Main Camera", "at": "Station", "within": 0.1}
//   standing where another entity stands and facing as it faces (degrees within 1).
StepResult stepExpectTransform(World& world, const json& step) {
    std::string error;
    Entity* e = findNamed(world, step, error);
    if (!e) return StepResult::fail(error);
    Vector3 p = e->transform().position();
    Quaternion r = e->transform().rotation();
    // "at" decides the form of the check: when it is present, "since" and the two minimums are not
    // looked at.
    if (step.contains("at")) {
        std::string at;
        float within = 0.1f;
        if (!requiredText(step, "at", at, error) ||
            !numberField(step, "within", 0.0f, kMaxStepDistance, within, error))
            return StepResult::fail(error);
        Entity* other = world.scene().find(at, true);
        if (!other) return StepResult::fail("no entity named \"" + at + "\"");
        float d = (p - other->transform().position()).magnitude();
        float turn = Quaternion::angle(r, other->transform().rotation());
        // Only the distance limit can be set by the script; the facing limit is fixed at 1 degree.
        // Values exactly on a limit pass.
        if (d > within || turn > 1.0f)
            return StepResult::fail(e->name() + " is " + std::to_string(d) + " from " +
                                    other->name() + " and turned " + std::to_string(turn) +
                                    " degrees from it");
        return {};
    }
    std::string since;
    float movedAtLeast = 0.0f, turnedAtLeast = 0.0f;
    if (!requiredText(step, "since", since, error) ||
        !numberField(step, "moved_at_least", 0.0f, kMaxStepDistance, movedAtLeast, error) ||
        !numberField(step, "turned_at_least", 0.0f, 180.0f, turnedAtLeast, error))
        return StepResult::fail(error);
    auto it = std::find_if(remembered().begin(), remembered().end(),
                           [&](const auto& m) { return m.first == since; });
    if (it == remembered().end())
        return StepResult::fail("nothing remembered as \"" + since + "\"");
    // This is the straight line between the two placements, not the path travelled: going 5 out
    // and 5 back counts as 0.
    float moved = (p - it->second.first).magnitude();
    float turned = Quaternion::angle(r, it->second.second);
    // Both minimums must be met. One left out stays 0 and so cannot fail.
    if (moved < movedAtLeast || turned < turnedAtLeast)
        return StepResult::fail(e->name() + " moved " + std::to_string(moved) + " and turned " +
                                std::to_string(turned) + " degrees since \"" + since + "\"");
    return {};
}

// {"step": "expect_near", "name": "Barrel", "point": [6, 0, 8], "within": 1.5}: an entity of
// that name stands within that distance of the point.
StepResult stepExpectNear(World& world, const json& step) {
    std::string name, error;
    Vector3 at;
    float within = 1.0f;
    if (!requiredText(step, "name", name, error) || !pointField(step, "point", at, error) ||
        !numberField(step, "within", 0.0f, kMaxStepDistance, within, error))
        return StepResult::fail(error);
    // Distances are never negative, so -1 marks that no match has been seen yet. The scan keeps
    // the nearest match: with barrels 3 and 1.2 from the point, best ends as 1.2, which passes a
    // "within" of 1.5.
    float best = -1.0f;
    world.scene().forEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy() || e.name() != name) return;
        float d = (e.transform().position() - at).magnitude();
        if (best < 0.0f || d < best) best = d;
    });
    if (best < 0.0f) return StepResult::fail("no entity named \"" + name + "\"");
    if (best > within)
        return StepResult::fail("the nearest " + name + " is " + std::to_string(best) +
                                " from the point");
    return {};
}

// {"step": "expect_count_near", "name": "Crate", "point": [0, 0, 5], "radius": 2, "count": 0}:
// exactly that many live entities of the name stand within `radius` of the point (the heap a
// blast should have scattered).
StepResult stepExpectCountNear(World& world, const json& step) {
    std::string name, error;
    Vector3 point;
    // Both defaults lie outside the valid values, so after parsing they reveal a missing "radius"
    // or "count". Unlike in the other checks, neither has a usable default here.
    float radius = -1.0f;
    int want = -1;
    if (!requiredText(step, "name", name, error) || !pointField(step, "point", point, error) ||
        !numberField(step, "radius", 0.0f, kMaxStepDistance, radius, error) ||
        !countField(step, "count", want, error))
        return StepResult::fail(error);
    if (radius < 0.0f || want < 0)
        return StepResult::fail("the step needs \"radius\" and \"count\"");
    int count = 0;
    world.scene().forEachEntity([&](Entity& e) {
        // The scan can still meet entities already marked destroyed, and counting those would
        // spoil an exact count. The radius is inclusive: crates at 1.5, 2 and 2.5 from the point
        // give 2 for a radius of 2.
        if (e.activeInHierarchy() && !e.isDestroyed() && e.name() == name &&
            Vector3::distance(e.transform().position(), point) <= radius)
            ++count;
    });
    if (count != want)
        return StepResult::fail("expected " + std::to_string(want) + " " + name + " within " +
                                toText(radius) + " of " + toText(point) + ", found " +
                                std::to_string(count));
    return {};
}

}  // namespace

// The table is built on first use, so the built-in steps are in place before a registration can
// add to or replace them. "expect_log" is absent because it needs the runner's own log_, which a
// handler is not given.
std::vector<std::pair<std::string, ScriptRunner::StepHandler>>& ScriptRunner::handlers() {
    static std::vector<std::pair<std::string, StepHandler>> list{
        {"wait", stepWait},
        {"log", stepLog},
        {"call", stepCall},
        {"set", stepSet},
        {"expect_entity", stepExpectEntity},
        {"expect_field", stepExpectField},
        {"remember", stepRemember},
        {"expect_transform", stepExpectTransform},
        {"expect_near", stepExpectNear},
        {"expect_scene", stepExpectScene},
        {"expect_count_near", stepExpectCountNear},
    };
    return list;
}

// A name already in the table gets the new handler in place, built-in kinds included, so
// registering twice leaves a single entry.
void ScriptRunner::registerStep(const std::string& name, StepHandler handler) {
    for (auto& [n, h] : handlers())
        if (n == name) {
            h = std::move(handler);
            return;
        }
    handlers().push_back({name, std::move(handler)});
}

// The pointer leads into the table's vector, where a later registerStep may move the entries. Use
// it at once and don't keep it.
const ScriptRunner::StepHandler* ScriptRunner::handler(const std::string& name) {
    for (auto& [n, h] : handlers())
        if (n == name) return &h;
    return nullptr;
}

bool ScriptRunner::load(const json& script, std::string& error) {
    const json* list = &script;
    if (script.is_object() && script.contains("steps")) list = &script["steps"];
    if (!list->is_array()) {
        error = "a script is a list of steps (or {\"steps\": [...]})";
        return false;
    }
    // Steps are appended as they pass, so a second load queues its steps after the first's. When a
    // bad step makes load return false, the ones before it are already in the queue.
    for (size_t i = 0; i < list->size(); ++i) {
        const json& s = (*list)[i];
        std::string where = "step " + std::to_string(i);
        if (!s.is_object() || !s.contains("step") || !s["step"].is_string()) {
            error = where + ": each step is an object with \"step\": its kind";
            return false;
        }
        std::string kind = s["step"].get<std::string>();
        // processInput calls the found handler without a null check and relies on this test. It
        // stays true later because registerStep adds or replaces handlers but does not remove any.
        if (kind != "expect_log" && !handler(kind)) {
            error = where + ": unknown step \"" + kind + "\"";
            return false;
        }
        steps_.push_back(s);
    }
    return true;
}

StepResult ScriptRunner::expectLog(const json& step) const {
    std::string text, error;
    int want = -1;
    if (!textField(step, "text", text, error) || !countField(step, "count", want, error))
        return StepResult::fail(error);
    int have = log_.count(text);
    // With a count the number of matches must be exact, so 0 asserts that the text was not logged.
    // Without one, a single match is enough.
    if (want >= 0 ? have == want : have > 0) return {};
    return StepResult::fail("expected the log to hold \"" + text + "\"" +
                            (want >= 0 ? " " + std::to_string(want) + " times" : "") + ", found " +
                            std::to_string(have));
}

void ScriptRunner::processInput(World& world) {
    if (failed()) return;
    if (wait_ > 0.0f) {
        // Unscaled time is used so that slowing or stopping the world's time does not stretch a
        // script's wait.
        wait_ -= world.time().unscaledDeltaTime();
        // Subtracting frame times leaves rounding errors, and a remainder of a millionth of a
        // second counts as finished instead of costing another frame. Time past the end is
        // dropped, not taken off the next wait.
        if (wait_ > 1e-6f) return;
        wait_ = 0.0f;
    }
    // Steps run back to back within one call until a wait or a failure, so the world does not
    // advance between them. A check on something that needs time to happen must have a wait before
    // it.
    while (next_ < steps_.size()) {
        const json& s = steps_[next_];
        std::string kind = s["step"].get<std::string>();
        StepResult r = kind == "expect_log" ? expectLog(s) : (*handler(kind))(world, s);
        // Moving on before the result is examined makes a wait resume at the following step. The
        // error message subtracts the one again, so it numbers steps from 0 as load does.
        ++next_;
        if (!r.ok) {
            error_ = "script step " + std::to_string(next_ - 1) + " (" + kind + "): " + r.error;
            Log::error(error_);
            return;
        }
        if (r.waitSeconds > 0.0f) {
            wait_ = r.waitSeconds;
            return;
        }
    }
}

}  // namespace sb
