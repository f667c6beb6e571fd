#pragma once
// Counts heap allocations through a replaced global operator new (common/alloc/AllocationCounter.cpp,
// compiled only into the test programs that count), so a test can show that a per-frame step makes none once
// warmed up. Under AddressSanitizer its own allocator stays in place and nothing is counted.

namespace testkit {

/// False under AddressSanitizer: the tests that need the count skip.
bool CountingAllocations();
/// Allocations made through operator new so far.
long Allocations();

} // namespace testkit
