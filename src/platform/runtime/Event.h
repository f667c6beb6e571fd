#pragma once
// Ordered list of callbacks. Raising calls a snapshot of the list taken when raising starts, so a callback
// may subscribe or unsubscribe anything safely; a callback whose owner has been destroyed is never called.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Object.h"

namespace rt {

template <class... Args> class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Appends `owner->method`; it dies with `owner`.
    template <class C, class... P> void Subscribe(C* owner, void (C::*method)(P...)) {
        auto sub = std::make_shared<Sub>();
        sub->owner = owner->Token();
        sub->key = KeyOf(owner, method);
        sub->call = [owner, method](Args... args) { (owner->*method)(args...); };
        subs_.push_back(std::move(sub));
    }
    /// Removes the subscription naming the same method on the same object (the first one, if several).
    template <class C, class... P> void Unsubscribe(C* owner, void (C::*method)(P...)) {
        Key key = KeyOf(owner, method);
        // Live entries only: a dead owner's entry may carry the address a new owner now has.
        for (size_t i = 0; i < subs_.size(); ++i)
            if (subs_[i]->key == key && subs_[i]->owner->object) {
                subs_.erase(subs_.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    /// Appends a callback bound to `owner` (it dies with it; `owner` may be null for a free-standing
    /// callback). Returns an id for `Unsubscribe`.
    uint64_t Subscribe(const Object* owner, std::function<void(Args...)> fn) {
        auto sub = std::make_shared<Sub>();
        if (owner) sub->owner = owner->Token();
        sub->free = owner == nullptr;
        sub->key.id = ++nextId_;
        sub->call = std::move(fn);
        subs_.push_back(std::move(sub));
        return nextId_;
    }
    void Unsubscribe(uint64_t id) {
        for (size_t i = 0; i < subs_.size(); ++i)
            if (subs_[i]->key.id == id && subs_[i]->key.owner == nullptr) {
                subs_.erase(subs_.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    void Clear() { subs_.clear(); }

    /// Calls every subscriber of the list as it is now, in order. Raising with none does nothing.
    void Raise(Args... args) {
        if (subs_.empty()) return;
        PruneDead();
        if (depth_ >= scratch_.size()) scratch_.resize(depth_ + 1);
        // Each nesting level reuses its own snapshot buffer, so raising allocates nothing after warm-up. The
        // buffer is held locally while the callbacks run: a nested raise may grow `scratch_` and move it.
        std::vector<std::shared_ptr<Sub>> snapshot = std::move(scratch_[depth_]);
        snapshot.assign(subs_.begin(), subs_.end());
        ++depth_;
        for (const auto& sub : snapshot)
            if (sub->free || sub->owner->object) sub->call(args...);
        --depth_;
        snapshot.clear();
        scratch_[depth_] = std::move(snapshot);
    }
    void operator()(Args... args) { Raise(args...); }

    /// Number of subscriptions whose owners are alive.
    size_t Count() const {
        size_t n = 0;
        for (const auto& s : subs_)
            n += (s->free || s->owner->object) ? 1 : 0;
        return n;
    }

private:
    struct Key {
        const void* owner = nullptr;
        std::array<unsigned char, 16> method{};
        uint64_t id = 0;
        bool operator==(const Key& o) const { return owner == o.owner && method == o.method && id == o.id; }
    };
    struct Sub {
        std::shared_ptr<LifeToken> owner;
        bool free = false;
        Key key;
        std::function<void(Args...)> call;
    };

    template <class C, class M> static Key KeyOf(C* owner, M method) {
        static_assert(sizeof(M) <= 16, "member function pointer too large");
        Key k;
        k.owner = static_cast<const void*>(owner);
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }
    void PruneDead() {
        if (depth_ > 0) return;
        std::erase_if(subs_, [](const std::shared_ptr<Sub>& s) { return !s->free && !s->owner->object; });
    }

    std::vector<std::shared_ptr<Sub>> subs_;
    std::vector<std::vector<std::shared_ptr<Sub>>> scratch_;
    size_t depth_ = 0;
    uint64_t nextId_ = 0;
};

} // namespace rt
