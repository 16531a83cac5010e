#pragma once
// A reference that a behaviour or component keeps to a scene object or to a
// component. It reads as null once its target has been destroyed (at the end
// of the frame in which it was destroyed), so a behaviour can test it instead
// of touching freed memory.
#include <cstddef>
#include <memory>

namespace fb {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }

    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? p->lifeToken() : std::weak_ptr<const void>();
    }

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace fb
