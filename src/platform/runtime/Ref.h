#pragma once
// Weak reference to a scene object or component: reads as absent once its target is destroyed.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/runtime/Object.h"

namespace rt {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) token_ = target->Token(), ptr_ = target;
    }
    Ref(T& target) : Ref(&target) {}
    /// Converts from a reference to a derived type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null when it never was set or has been destroyed.
    T* Get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { token_.reset(), ptr_ = nullptr; }

    /// Reference to the same object cast to another component type; absent when the cast fails.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

} // namespace rt
