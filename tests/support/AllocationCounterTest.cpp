#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

// The allocation tests elsewhere are only as good as this count.
TEST (AllocationCounter, countsThisThreadsAllocationsWhileAliveOnly)
{
    auto before = std::make_unique<int> (1);

    AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    auto during = std::make_unique<int> (2);
    std::vector<int> growing (100);
    EXPECT_EQ (counter.count(), 2u);

    std::thread other ([] { auto elsewhere = std::make_unique<int> (3); });
    const auto withThread = counter.count(); // starting a thread allocates on this one
    other.join();
    EXPECT_EQ (counter.count(), withThread) << "another thread's allocations are not counted";

    {
        AllocationCounter inner;
        auto nested = std::make_unique<int> (4);
        EXPECT_EQ (inner.count(), 1u);
    }

    EXPECT_EQ (counter.count(), withThread + 1);
}
