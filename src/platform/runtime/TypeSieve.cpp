#include "platform/runtime/TypeSieve.h"

#include <cstdint>

namespace rt {

namespace {
/// Slot of a type: its type_info's address, mixed (the low bits of an address carry little).
size_t SlotOf(const std::type_info& type, size_t size) {
    const auto a = uint64_t(reinterpret_cast<uintptr_t>(&type));
    return size_t((a * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}
} // namespace

TypeAnswers::Answer TypeAnswers::Find(const std::type_info& type) const {
    for (size_t i = SlotOf(type, kSize), n = 0; n < kSize; i = (i + 1) & (kSize - 1), ++n) {
        if (!types_[i]) return kUnknown;
        if (types_[i] == &type) return converts_[i] ? kYes : kNo;
    }
    return kUnknown;
}

void TypeAnswers::Keep(const std::type_info& type, bool converts) {
    for (size_t i = SlotOf(type, kSize), n = 0; n < kSize; i = (i + 1) & (kSize - 1), ++n) {
        if (types_[i] && types_[i] != &type) continue;
        types_[i] = &type;
        converts_[i] = converts;
        return;
    }
    // Full: the type is cast each time it is met.
}

} // namespace rt
