#pragma once

#include <cstddef>

// Counts the heap allocations made through operator new and through malloc,
// calloc and realloc (in the sanitizer builds through the sanitizer
// allocator's hook) on the thread that
// created it, from its construction until its destruction. Other threads and
// all code outside such a scope are not counted, so the counting operator new
// behind it is safe for every other test: it only forwards to malloc.
//
//     AllocationCounter allocations;
//     processor.processBlock (audio, midi);
//     EXPECT_EQ (allocations.count(), 0u);
//
// Counters may nest; each sees the allocations made during its own life.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

    // Whether malloc, calloc and realloc are counted in this build.
    static bool countsCAllocations();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t countAtStart;
};
