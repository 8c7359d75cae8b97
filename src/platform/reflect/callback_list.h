#pragma once

#include <string>
#include <vector>

#include "platform/reflect/arg.h"
#include "platform/reflect/field_codec.h"
#include "platform/scene/ref.h"

namespace sb {

class Entity;

// One scene-bound call: an operation of a component type on a target entity, with the
// argument fixed in the scene. The pseudo type "Entity" offers SetActive(bool).
struct Callback {
    Ref<Entity> target;
    std::string component;  // type name, or "Entity"
    std::string operation;
    ArgValue argument;
};

// A list of callbacks configured in the scene and invoked as one, in order. In files:
//   [ { "target": "tool", "operation": "itemSpawner_v2.Apply_ActionID", "argument": 3 } ]
class CallbackList {
public:
    void add(Entity* target, std::string component, std::string operation, ArgValue argument = {});
    void invoke() const;
    bool empty() const { return calls_.empty(); }
    const std::vector<Callback>& calls() const { return calls_; }
    std::vector<Callback>& calls() { return calls_; }

private:
    std::vector<Callback> calls_;
};

// Reads the argument a scene or a script gives an operation that takes `kind`; false when
// it is of the wrong type (no argument reads as null).
bool argumentFromJson(ArgKind kind, const nlohmann::json& j, ArgValue& out);

// Calls one operation by name; logs a warning and does nothing when it cannot.
void invokeOperation(Entity* target, const std::string& component, const std::string& operation,
                     const ArgValue& argument);

template <>
struct FieldCodec<CallbackList> {
    static std::string typeName() { return "callback list"; }
    static void read(CallbackList& v, const nlohmann::json& j, ReadContext& ctx);
    static void write(const CallbackList& v, WriteContext& ctx, nlohmann::json& out);
    static bool equal(const CallbackList& a, const CallbackList& b);
    static void remap(CallbackList& v, const RefRemap& remap);
};

}  // namespace sb
