#pragma once

#include <cstdint>

// Every entity and component is an Object with a generational id. References across frames
// hold the id, never the pointer, so a destroyed target reads as absent instead of dangling.
namespace sb {

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 means "no object"
    bool operator==(const ObjectId&) const = default;
    bool valid() const { return generation != 0; }
    // One number for maps keyed by object.
    uint64_t key() const { return static_cast<uint64_t>(index) << 32 | generation; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId objectId() const { return id_; }

    // The live object behind an id, or nullptr once it has been destroyed.
    static Object* find(ObjectId id);
    // How many objects are alive right now (for the debug overlay and leak checks).
    static int liveCount();

private:
    ObjectId id_;
};

}  // namespace sb
