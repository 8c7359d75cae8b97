#include "platform/scene/object.h"

#include <vector>

namespace sb {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct ObjectTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<uint32_t> freeList;
    int live = 0;
};

ObjectTable& table() {
    // Never destroyed: objects held by other statics (type prototypes) outlive main().
    static ObjectTable* t = new ObjectTable;
    return *t;
}

}  // namespace

Object::Object() {
    ObjectTable& t = table();
    uint32_t index;
    if (!t.freeList.empty()) {
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    ObjectTable& t = table();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    // Skip 0 on wrap-around so that no live id ever looks like "none".
    if (++s.generation == 0) s.generation = 1;
    t.freeList.push_back(id_.index);
    --t.live;
}

Object* Object::find(ObjectId id) {
    if (!id.valid()) return nullptr;
    ObjectTable& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

int Object::liveCount() {
    return table().live;
}

}  // namespace sb
