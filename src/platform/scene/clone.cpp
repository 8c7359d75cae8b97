/*
 * Clones a tree in two stages. copyEntity recurses through the source, building entities and
 * components and recording each pair in a CloneState that lives for one call. cloneTree then
 * redirects references through that record and lastly calls onCloned. References wait until the
 * whole tree exists because a component may point at an entity copied after it.
 */
#include "platform/scene/clone.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/entity.h"
#include "platform/scene/scene.h"

namespace sb {

namespace {

struct CloneState {
    // Keyed by object id, not pointer, so that no iteration order depends on addresses.
    std::unordered_map<uint32_t, Object*> copies;
    std::vector<std::pair<const Component*, Component*>> components;
};

Entity* copyEntity(const Entity& src, Scene& into, Entity* parent, CloneState& state) {
    Entity* e = into.createEntity(src.name(), parent);
    e->setTag(src.tag());
    e->setLayer(src.layer());
    if (!src.activeSelf()) e->setActive(false);
    const Transform& st = src.transform();
    e->transform().setLocal(st.localPosition(), st.localRotation(), st.localScale());
    state.copies[src.objectId().index] = e;
    for (const auto& c : src.components()) {
        // A component marked destroyed gets no entry in the map, so a reference to it is left as
        // it was.
        if (c->isDestroyed()) continue;
        const ComponentType& type = c->componentType();
        std::unique_ptr<Component> copy = type.create();
        type.copyFields(*copy, *c);
        // Set before the component joins the entity: with no entity yet, setEnabled only stores
        // the flag and syncs nothing.
        copy->setEnabled(c->enabled());
        Component* added = e->addComponent(type, std::move(copy));
        state.copies[c->objectId().index] = added;
        state.components.push_back({c.get(), added});
    }
    for (Entity* child : src.children())
        copyEntity(*child, into, e, state);
    return e;
}

}  // namespace

Entity* cloneTree(const Entity& source, Scene& into, Entity* parent) {
    CloneState state;
    Entity* root = copyEntity(source, into, parent, state);
    RefRemap remap = [&state](Object* o) -> Object* {
        auto it = state.copies.find(o->objectId().index);
        // Same slot index and the object itself: it is in the copied tree.
        if (it != state.copies.end() && Object::find(o->objectId()) == o) return it->second;
        return o;
    };
    for (auto& [src, copy] : state.components)
        copy->componentType().remapFields(*copy, remap);
    // A separate loop, so that every copy's references are redirected before any onCloned runs and
    // looks at its siblings.
    for (auto& [src, copy] : state.components)
        copy->onCloned(*src);
    return root;
}

}  // namespace sb
