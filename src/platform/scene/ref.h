#pragma once

#include <type_traits>

#include "platform/scene/object.h"

namespace sb {

// A reference to an entity, component or body that may be destroyed by someone else.
// It reads as absent (nullptr, false) from the moment its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->objectId() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return static_cast<T*>(Object::find(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }
    // Whether the reference was ever set (even if the target is gone now).
    bool wasSet() const { return id_.valid(); }

private:
    ObjectId id_;
};

}  // namespace sb
