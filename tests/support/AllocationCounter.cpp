#include "support/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define QUILLO_COUNT_C_ALLOCATIONS 0
#elif defined(__GLIBC__)
 #define QUILLO_COUNT_C_ALLOCATIONS 1
#else
 #define QUILLO_COUNT_C_ALLOCATIONS 0
#endif

namespace quillo::test
{
namespace
{
// Constant-initialised, so reading it never allocates, even on a new thread.
thread_local ScopedAllocationCounter* activeCounter = nullptr;
} // namespace

void countAllocation() noexcept
{
    if (auto* counter = activeCounter)
        ++counter->count;
}

ScopedAllocationCounter::ScopedAllocationCounter() : previous (activeCounter)
{
    activeCounter = this;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    activeCounter = previous;
}

bool ScopedAllocationCounter::countsCAllocations() noexcept
{
    return QUILLO_COUNT_C_ALLOCATIONS != 0;
}
} // namespace quillo::test

//==============================================================================
// The C allocator: the framework's containers allocate through malloc and
// realloc, not through operator new. glibc lets a program supply these three
// and still reach its own allocator underneath.
#if QUILLO_COUNT_C_ALLOCATIONS
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);

void* malloc (size_t size)
{
    quillo::test::countAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    quillo::test::countAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* block, size_t size)
{
    quillo::test::countAllocation();
    return __libc_realloc (block, size);
}
}
#endif

//==============================================================================
namespace
{
// Below operator new, so that one allocation counts once.
void* uncountedMalloc (std::size_t size)
{
#if QUILLO_COUNT_C_ALLOCATIONS
    return __libc_malloc (size);
#else
    return std::malloc (size);
#endif
}

void* allocateOrThrow (std::size_t size)
{
    quillo::test::countAllocation();

    if (auto* block = uncountedMalloc (size == 0 ? 1 : size))
        return block;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    quillo::test::countAllocation();
    void* block = nullptr;
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));

    if (posix_memalign (&block, align, size == 0 ? 1 : size) == 0)
        return block;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocateOrThrow (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, alignment); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAlignedOrThrow (size, alignment); } catch (...) { return nullptr; }
}

void operator delete (void* block) noexcept { std::free (block); }
void operator delete[] (void* block) noexcept { std::free (block); }
void operator delete (void* block, std::size_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t) noexcept { std::free (block); }
void operator delete (void* block, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete[] (void* block, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete[] (void* block, std::size_t, std::align_val_t) noexcept { std::free (block); }
void operator delete (void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free (block); }
void operator delete[] (void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free (block); }
