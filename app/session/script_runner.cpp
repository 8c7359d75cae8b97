#include "session/script_runner.h"

#include "platform/data/asset.h"
#include "platform/reflect/callback_list.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/world.h"

namespace sb {

using nlohmann::json;

namespace {

Entity* findNamed(World& world, const json& step, std::string& error) {
    if (!step.contains("entity") || !step["entity"].is_string()) {
        error = "the step needs \"entity\": an entity name";
        return nullptr;
    }
    std::string name = step["entity"].get<std::string>();
    Entity* e = world.scene().find(name, true);
    if (!e) error = "no entity named \"" + name + "\" in the scene";
    return e;
}

Component* findComponent(World& world, const json& step, std::string& error) {
    Entity* e = findNamed(world, step, error);
    if (!e) return nullptr;
    std::string type = step.value("component", "");
    Component* c = e->getComponent(type);
    if (!c) error = "\"" + e->name() + "\" has no component \"" + type + "\"";
    return c;
}

StepResult stepCall(World& world, const json& step) {
    std::string error;
    Entity* e = findNamed(world, step, error);
    if (!e) return StepResult::fail(error);
    std::string type = step.value("component", "");
    std::string op = step.value("operation", "");
    ArgKind kind = ArgKind::Bool;
    if (type != "Entity") {
        Component* c = e->getComponent(type);
        if (!c) return StepResult::fail("\"" + e->name() + "\" has no component \"" + type + "\"");
        const OperationInfo* info = c->type().operation(op);
        if (!info) return StepResult::fail(type + " has no operation \"" + op + "\"");
        kind = info->arg;
    }
    ArgValue arg;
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
    void error(const std::string& message) override {
        errors += (errors.empty() ? "" : "; ") + message;
    }
    void resolveEntity(const std::string& id, std::function<void(Entity*)> assign) override {
        Entity* e = world_.scene().find(id, true);
        if (!e)
            error("no entity named \"" + id + "\"");
        else
            assign(e);
    }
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

StepResult stepSet(World& world, const json& step) {
    std::string error;
    Component* c = findComponent(world, step, error);
    if (!c) return StepResult::fail(error);
    std::string name = step.value("field", "");
    const FieldInfo* f = c->type().field(name);
    if (!f) return StepResult::fail(c->type().name + " has no field \"" + name + "\"");
    StepReadContext ctx(world);
    f->access->read(*c, step.contains("value") ? step["value"] : json(), ctx);
    if (!ctx.errors.empty()) return StepResult::fail(ctx.errors);
    return {};
}

// Compares one reflected field with the value a scene file would hold (a label's text).
StepResult stepExpectField(World& world, const json& step) {
    struct NameIds final : WriteContext {
        json idOf(const Entity* e) override { return e ? json(e->name()) : json(); }
    };
    std::string error;
    Component* c = findComponent(world, step, error);
    if (!c) return StepResult::fail(error);
    std::string name = step.value("field", "");
    const FieldInfo* f = c->type().field(name);
    if (!f) return StepResult::fail(c->type().name + " has no field \"" + name + "\"");
    NameIds ids;
    json have = f->access->write(*c, ids);
    json want = step.contains("value") ? step["value"] : json();
    if (have != want)
        return StepResult::fail(c->entity().name() + "." + c->type().name + "." + name +
                                " is " + have.dump() + ", expected " + want.dump());
    return {};
}

StepResult stepWait(World&, const json& step) {
    if (!step.contains("seconds") || !step["seconds"].is_number())
        return StepResult::fail("a wait needs \"seconds\"");
    return {true, {}, step["seconds"].get<float>()};
}

StepResult stepExpectEntity(World& world, const json& step) {
    std::string name = step.value("name", "");
    std::string tag = step.value("tag", "");
    int count = 0;
    world.scene().forEachEntity([&](Entity& e) {
        if (!e.activeInHierarchy()) return;
        if (!name.empty() && e.name() != name) return;
        if (!tag.empty() && e.tag() != tag) return;
        ++count;
    });
    if (step.contains("count")) {
        int want = step["count"].get<int>();
        if (count != want)
            return StepResult::fail("expected " + std::to_string(want) + " entities (" + name +
                                    tag + "), found " + std::to_string(count));
    } else if (count == 0) {
        return StepResult::fail("expected an entity (" + name + tag + "), found none");
    }
    return {};
}

}  // namespace

std::vector<std::pair<std::string, ScriptRunner::StepHandler>>& ScriptRunner::handlers() {
    static std::vector<std::pair<std::string, StepHandler>> list{
        {"wait", stepWait},
        {"call", stepCall},
        {"set", stepSet},
        {"expect_entity", stepExpectEntity},
        {"expect_field", stepExpectField},
    };
    return list;
}

void ScriptRunner::registerStep(const std::string& name, StepHandler handler) {
    for (auto& [n, h] : handlers())
        if (n == name) {
            h = std::move(handler);
            return;
        }
    handlers().push_back({name, std::move(handler)});
}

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
    for (size_t i = 0; i < list->size(); ++i) {
        const json& s = (*list)[i];
        std::string where = "step " + std::to_string(i);
        if (!s.is_object() || !s.contains("step") || !s["step"].is_string()) {
            error = where + ": each step is an object with \"step\": its kind";
            return false;
        }
        std::string kind = s["step"].get<std::string>();
        if (kind != "log" && kind != "expect_log" && !handler(kind)) {
            error = where + ": unknown step \"" + kind + "\"";
            return false;
        }
        steps_.push_back(s);
    }
    return true;
}

void ScriptRunner::processInput(World& world) {
    if (failed()) return;
    if (wait_ > 0.0f) {
        wait_ -= world.time().unscaledDeltaTime();
        if (wait_ > 1e-6f) return;
        wait_ = 0.0f;
    }
    while (next_ < steps_.size()) {
        const json& s = steps_[next_];
        std::string kind = s["step"].get<std::string>();
        StepResult r;
        if (kind == "log") {
            Log::info(s.value("text", ""));
        } else if (kind == "expect_log") {
            std::string text = s.value("text", "");
            int want = s.value("count", -1);
            int have = log_.count(text);
            if (want >= 0 ? have != want : have == 0)
                r = StepResult::fail("expected the log to hold \"" + text + "\"" +
                                     (want >= 0 ? " " + std::to_string(want) + " times" : "") +
                                     ", found " + std::to_string(have));
        } else {
            r = (*handler(kind))(world, s);
        }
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
