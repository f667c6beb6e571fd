#pragma once
// Sorting many components by type in one sweep: whether a dynamic type converts to T is asked of
// dynamic_cast once per type met, not once per component, and the cast itself is made only for the matches.
// The answers are those of dynamic_cast, component by component.

#include <typeinfo>
#include <unordered_map>

#include "platform/runtime/Component.h"

namespace rt {

template <class T> class TypeSieve {
public:
    T* operator()(Component* c) {
        // A short sweep casts directly: keeping the answers would cost more than it saves.
        if (asked_ < kDirect) {
            ++asked_;
            return dynamic_cast<T*>(c);
        }
        auto [it, added] = converts_.try_emplace(&typeid(*c), false);
        if (added) it->second = dynamic_cast<T*>(c) != nullptr;
        return it->second ? dynamic_cast<T*>(c) : nullptr;
    }

private:
    static constexpr int kDirect = 32;
    int asked_ = 0;
    std::unordered_map<const std::type_info*, bool> converts_;
};

} // namespace rt
