/*
 * Keeps one process-wide atomic tally that the replaced operator new raises before calling malloc,
 * while both operator delete forms return memory through free.
 */
#include "common/AllocationCounter.h"

#include "common/Sanitizer.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

namespace testkit {
long Allocations() {
    return g_allocations.load();
}
bool CountingAllocations() {
    return !LASSOLAND_UNDER_SANITIZER;
}
} // namespace testkit

#if !LASSOLAND_UNDER_SANITIZER
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // malloc and free pair up here by design
void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, so an empty request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
