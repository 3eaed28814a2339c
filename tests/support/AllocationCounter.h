#pragma once

namespace quillo::test
{
// Counts the heap allocations that the constructing thread makes while the
// counter lives: every form of operator new, and (except under the
// sanitizers, which own the C allocator) malloc, calloc and realloc.
// Allocations on other threads, and outside a counter's lifetime, are not
// counted, so the replaced allocator is harmless to every other test.
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

    int getCount() const noexcept { return count; }

    // Whether malloc, calloc and realloc are counted in this build.
    static bool countsCAllocations() noexcept;

private:
    ScopedAllocationCounter* previous;
    int count = 0;

    friend void countAllocation() noexcept;
};

void countAllocation() noexcept;
} // namespace quillo::test
