#pragma once
// Sorting many components by type in one sweep: whether a dynamic type converts to T is asked of
// dynamic_cast once per type met, not once per component, and the cast itself is made only for the matches.
// The answers are those of dynamic_cast, component by component. Nothing is allocated: the answers live in
// a fixed table, and types beyond it are simply cast.

#include <array>
#include <bitset>
#include <typeinfo>

#include "platform/runtime/Component.h"

namespace rt {

/// The answers of one sweep, by dynamic type (the code shared by every TypeSieve).
class TypeAnswers {
public:
    enum Answer { kUnknown, kNo, kYes };
    Answer Find(const std::type_info& type) const;
    void Keep(const std::type_info& type, bool converts);

private:
    static constexpr size_t kSize = 256; // a power of two, well above the game's component types
    std::array<const std::type_info*, kSize> types_{};
    std::bitset<kSize> converts_;
};

template <class T> class TypeSieve {
public:
    T* operator()(Component* c) {
        const std::type_info& type = typeid(*c);
        switch (answers_.Find(type)) {
        case TypeAnswers::kNo:
            return nullptr;
        case TypeAnswers::kYes:
            return dynamic_cast<T*>(c);
        case TypeAnswers::kUnknown:
            break;
        }
        T* t = dynamic_cast<T*>(c);
        answers_.Keep(type, t != nullptr);
        return t;
    }

private:
    TypeAnswers answers_;
};

} // namespace rt
