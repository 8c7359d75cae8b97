/*
 * Runs and stores lists of calls that a scene binds to entities, each made of a target, a
 * "Type.Operation" name and one fixed argument. Reading checks names and argument kinds against
 * the type registry and leaves targets to the context to resolve; invoking looks the component and
 * operation up again by name, so a call that no longer fits is logged and skipped. Writing,
 * comparing and remapping work on the same entries.
 */
#include "platform/reflect/callback_list.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"

namespace sb {

namespace {

// Entities are not looked up in the type registry here, so this name stands in for a type and
// offers SetActive alone.
constexpr const char* kEntityPseudoType = "Entity";

// Only the member that matches the kind is used; an argument of kind None becomes null.
nlohmann::json argToJson(const ArgValue& a) {
    switch (a.kind) {
        case ArgKind::Int:
            return a.i;
        case ArgKind::Bool:
            return a.b;
        case ArgKind::Float:
            return a.f;
        case ArgKind::String:
            return a.s;
        default:
            return nullptr;
    }
}

// The argument kind an operation takes, or false when there is no such operation. A type
// named by a former name becomes its current name, the one its components answer to.
bool operationArgKind(std::string& type, const std::string& op, ArgKind& kind) {
    if (type == kEntityPseudoType) {
        if (op != "SetActive") return false;
        kind = ArgKind::Bool;
        return true;
    }
    const TypeInfo* t = TypeRegistry::instance().find(type);
    if (!t) return false;
    // The caller's string is rewritten as soon as the type is found, even if the operation then
    // turns out to be unknown.
    type = t->name;
    const OperationInfo* o = t->operation(op);
    if (!o) return false;
    kind = o->arg;
    return true;
}

}  // namespace

// Accepts only JSON that fits the kind and writes `out` on success alone, so after a failure it
// still holds what it held before. Kind None wants null: a stray value is an error rather than
// ignored.
bool argumentFromJson(ArgKind kind, const nlohmann::json& j, ArgValue& out) {
    switch (kind) {
        case ArgKind::None:
            if (!j.is_null()) return false;
            out = ArgValue::none();
            return true;
        case ArgKind::Int: {
            int i = 0;
            if (!intFromJson(j, i)) return false;
            out = ArgValue::ofInt(i);
            return true;
        }
        case ArgKind::Bool:
            if (!j.is_boolean()) return false;
            out = ArgValue::ofBool(j.get<bool>());
            return true;
        case ArgKind::Float: {
            float f = 0.0f;
            if (!floatFromJson(j, f)) return false;
            out = ArgValue::ofFloat(f);
            return true;
        }
        case ArgKind::String:
            if (!j.is_string()) return false;
            out = ArgValue::ofString(j.get<std::string>());
            return true;
    }
    return false;
}

void CallbackList::add(Entity* target, std::string component, std::string operation,
                       ArgValue argument) {
    calls_.push_back({target, std::move(component), std::move(operation), std::move(argument)});
}

void CallbackList::invoke() const {
    // A copy: a callback may change the list it belongs to (or destroy its owner).
    std::vector<Callback> calls = calls_;
    // The loop touches only the local copy, never the member, and asks for each target just before
    // its call, so what an earlier callback did to a target is seen by the later ones.
    for (const Callback& c : calls)
        invokeOperation(c.target.get(), c.component, c.operation, c.argument);
}

// Each mismatch ends in a warning and a return, so one bad callback does not stop the rest of the
// list.
void invokeOperation(Entity* target, const std::string& component, const std::string& operation,
                     const ArgValue& argument) {
    if (!target) {
        Log::warning("callback " + component + "." + operation + " skipped: its target is gone");
        return;
    }
    if (component == kEntityPseudoType && operation == "SetActive") {
        target->setActive(argument.b);
        return;
    }
    Component* c = target->getComponent(component);
    // A missing component and a missing operation both end up as null here and share one warning.
    const OperationInfo* op = c ? c->type().operation(operation) : nullptr;
    if (!op) {
        Log::warning("callback " + component + "." + operation + " skipped: \"" + target->name() +
                     "\" has no such operation");
        return;
    }
    // Kinds must match exactly, with no conversion: an Int argument is refused by an operation
    // that takes a Float. This protects op->invoke() from reading a member that was not filled.
    if (op->arg != argument.kind) {
        Log::warning("callback " + component + "." + operation + " skipped: it takes " +
                     argKindName(op->arg) + ", the callback gives " + argKindName(argument.kind));
        return;
    }
    op->invoke(*c, argument);
}

void FieldCodec<CallbackList>::read(CallbackList& v, const nlohmann::json& j, ReadContext& ctx) {
    // Anything but an array is reported before the list is cleared, so the old callbacks stay.
    if (!j.is_array()) return expectedError(ctx, "a list of callbacks", j);
    v = {};
    // Sized once, before the loop: the resolve step below keeps a reference to an entry, and
    // growing the vector later would move the entries away from under it. It also keeps entry i
    // matched to item i when a bad item is skipped.
    v.calls().resize(j.size());
    std::string base = ctx.path;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.path = base + "[" + std::to_string(i) + "]";
        const auto& item = j[i];
        if (!item.is_object()) {
            expectedError(ctx, "a callback {target, operation, argument}", item);
            continue;
        }
        // An unknown key is reported, but the rest of the item is still read, so one pass can show
        // further errors.
        for (auto it = item.begin(); it != item.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                ctx.error("unknown key \"" + it.key() + "\" in a callback");
        auto op = item.find("operation");
        if (op == item.end() || !op->is_string()) {
            ctx.error("a callback needs \"operation\": \"Type.Operation\"");
            continue;
        }
        std::string full = op->get<std::string>();
        // Splits at the first dot: "Door.Open.Fast" would give type "Door" and operation
        // "Open.Fast".
        size_t dot = full.find('.');
        if (dot == std::string::npos) {
            ctx.error("operation \"" + full + "\" must read \"Type.Operation\"");
            continue;
        }
        Callback& cb = v.calls()[i];
        cb.component = full.substr(0, dot);
        cb.operation = full.substr(dot + 1);
        ArgKind kind;
        // May replace a former type name in cb.component with the current one, so the copy for the
        // target check has to be taken after this.
        if (!operationArgKind(cb.component, cb.operation, kind)) {
            ctx.error("no operation \"" + full + "\" is registered");
            continue;
        }
        // A missing argument is read as null, which just the operations without an argument
        // accept. It matches write(), which leaves the key out for them.
        nlohmann::json arg = item.contains("argument") ? item["argument"] : nlohmann::json();
        if (!argumentFromJson(kind, arg, cb.argument)) {
            ctx.error("operation \"" + full + "\" takes " + argKindName(kind) +
                      ", the argument is " + jsonTypeName(arg));
            continue;
        }
        auto target = item.find("target");
        if (target == item.end() || !target->is_string()) {
            ctx.error("a callback needs \"target\": an entity id");
            continue;
        }
        // Path and component name are copied into the callback because ctx.path moves on with the
        // loop; if the target is resolved later, its error must still point at this entry.
        std::string where = ctx.path;
        std::string component = cb.component;
        ctx.resolveEntity(target->get<std::string>(), [&cb, &ctx, where, component](Entity* e) {
            cb.target = e;
            // The target is stored first, so an entity without the component is reported but stays
            // bound.
            if (component != kEntityPseudoType && !e->getComponent(component)) {
                std::string saved = ctx.path;
                ctx.path = where;
                ctx.error("the target has no " + component + " component");
                ctx.path = saved;
            }
        });
    }
    ctx.path = base;
}

void FieldCodec<CallbackList>::write(const CallbackList& v, WriteContext& ctx,
                                     nlohmann::json& out) {
    out = nlohmann::json::array();
    for (const Callback& c : v.calls()) {
        nlohmann::json item;
        // A callback without a target is written with an explicit null, so the entry keeps its
        // place in the list.
        if (c.target)
            ctx.writeId(c.target.get(), item["target"]);
        else
            item["target"] = nlohmann::json();
        item["operation"] = c.component + "." + c.operation;
        if (c.argument.kind != ArgKind::None) item["argument"] = argToJson(c.argument);
        out.push_back(std::move(item));
    }
}

// Order counts: the same callbacks in another order are not equal. Arguments are compared in their
// JSON form, which leaves out the members their kind does not use.
bool FieldCodec<CallbackList>::equal(const CallbackList& a, const CallbackList& b) {
    if (a.calls().size() != b.calls().size()) return false;
    for (size_t i = 0; i < a.calls().size(); ++i) {
        const Callback& x = a.calls()[i];
        const Callback& y = b.calls()[i];
        if (!(x.target == y.target) || x.component != y.component || x.operation != y.operation ||
            argToJson(x.argument) != argToJson(y.argument))
            return false;
    }
    return true;
}

// Redirects the targets through the given mapping, for example from originals to their copies;
// entries without a target are passed over, so `remap` is not called with null.
void FieldCodec<CallbackList>::remap(CallbackList& v, const RefRemap& remap) {
    for (Callback& c : v.calls())
        if (Entity* e = c.target.get()) c.target = static_cast<Entity*>(remap(e));
}

}  // namespace sb
