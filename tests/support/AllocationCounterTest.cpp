#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Keeps an allocation the test makes from being left out by the optimiser,
// which may drop a new whose result goes nowhere.
void* volatile escaped = nullptr;

template <typename T>
void keep (const T& pointer) { escaped = (void*) pointer.get(); }
} // namespace

// The allocation tests elsewhere are only as good as this count.
TEST (AllocationCounter, countsThisThreadsAllocationsWhileAliveOnly)
{
    auto before = std::make_unique<int> (1);

    AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0u);

    auto during = std::make_unique<int> (2);
    keep (during);
    std::vector<int> growing (100);
    escaped = growing.data();
    EXPECT_EQ (counter.count(), 2u);

    std::thread other ([] { auto elsewhere = std::make_unique<int> (3); });
    const auto withThread = counter.count(); // starting a thread allocates on this one
    other.join();
    EXPECT_EQ (counter.count(), withThread) << "another thread's allocations are not counted";

    {
        AllocationCounter inner;
        auto nested = std::make_unique<int> (4);
        keep (nested);
        EXPECT_EQ (inner.count(), 1u);
    }

    EXPECT_EQ (counter.count(), withThread + 1);
}
