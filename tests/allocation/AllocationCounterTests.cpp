// The counter itself counts, so that the allocation tests cannot pass by counting nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/AllocationCounter.h"

TEST(AllocationCounter, CountsEveryOperatorNew) {
    if (!testkit::CountingAllocations()) GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
    const long before = testkit::Allocations();
    auto text = std::make_unique<std::string>(100, 'x');
    EXPECT_EQ(text->size(), 100u);
    EXPECT_EQ(testkit::Allocations() - before, 2) << "the string and its characters";
}
