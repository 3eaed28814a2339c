#include "tests/support/AllocationCounter.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// The sanitizers bring their own allocator (C and C++), which must stay in
// place: there every allocation is counted through the allocator's hook.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define QUILLO_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define QUILLO_SANITIZER_ALLOCATOR 1
 #endif
#endif

#ifndef QUILLO_SANITIZER_ALLOCATOR
 #define QUILLO_SANITIZER_ALLOCATOR 0
#endif

#if QUILLO_SANITIZER_ALLOCATOR || ! defined(__GLIBC__)
 #define QUILLO_COUNT_C_ALLOCATIONS 0
#else
 #define QUILLO_COUNT_C_ALLOCATIONS 1
#endif

#if QUILLO_SANITIZER_ALLOCATOR
 #include <sanitizer/allocator_interface.h>
#endif

// Replacements for the global allocation functions of the whole test program.
// They allocate exactly as the default ones do (malloc and free); the only
// addition is a count on the current thread while an AllocationCounter there
// is alive. Plain thread-local integers: touching them never allocates.
namespace
{
thread_local int armedCounters = 0;
thread_local std::size_t allocationsWhileArmed = 0;

void noteAllocation() noexcept
{
    if (armedCounters > 0)
        ++allocationsWhileArmed;
}
} // namespace

// The framework's containers (MIDI buffers, arrays, heap blocks) allocate
// through malloc and realloc rather than operator new, so those count too.
// glibc lets a program supply them and still reach its own allocator below.
#if QUILLO_COUNT_C_ALLOCATIONS
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* memory, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (memory, size);
}
}
#endif

#if QUILLO_SANITIZER_ALLOCATOR
namespace
{
void countSanitizerAllocation (const volatile void*, std::size_t) { noteAllocation(); }
void ignoreSanitizerFree (const volatile void*) {}

// Installed before any test runs; the hook sees malloc, calloc, realloc and
// operator new alike.
[[maybe_unused]] const int sanitizerHookInstalled = __sanitizer_install_malloc_and_free_hooks (countSanitizerAllocation, ignoreSanitizerFree);
} // namespace
#endif

bool AllocationCounter::countsCAllocations() { return QUILLO_COUNT_C_ALLOCATIONS != 0 || QUILLO_SANITIZER_ALLOCATOR != 0; }

AllocationCounter::AllocationCounter() : countAtStart (allocationsWhileArmed) { ++armedCounters; }
AllocationCounter::~AllocationCounter() { --armedCounters; }
std::size_t AllocationCounter::count() const { return allocationsWhileArmed - countAtStart; }

#if ! QUILLO_SANITIZER_ALLOCATOR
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

void* allocate (std::size_t size)
{
    noteAllocation();

    if (void* memory = uncountedMalloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();

    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));
    void* memory = nullptr;

    if (posix_memalign (&memory, align, size == 0 ? 1 : size) == 0)
        return memory;

    throw std::bad_alloc();
}
} // namespace


void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, alignment); } catch (...) { return nullptr; }
}

void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free (memory); }
#endif
