/*
 * Replaces the global allocation operators so that a block remembers its own size and a shared
 * total of held bytes rises with new and falls with delete. The operators here allocate through
 * Take and release through Give, so both sides agree on where the size lies. ResetPeak has to come
 * first: the two queries are relative to the total it noted.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front of it; 16 bytes keep the alignment
// malloc gives.
constexpr std::size_t kHeader = 16;

std::atomic<long long> gHeld { 0 };
std::atomic<long long> gPeak { 0 };
std::atomic<long long> gBase { 0 };

void* Take(std::size_t n) noexcept
{
    void* p = std::malloc(n + kHeader);
    if (!p)
        return nullptr;
    *static_cast<std::size_t*>(p) = n;
    // fetch_add returns the total from before, so n is added once more.
    const long long held = gHeld.fetch_add(static_cast<long long>(n)) + static_cast<long long>(n);
    long long peak = gPeak.load();
    // A failed exchange reloads peak, so the loop ends when another thread has stored a higher
    // total.
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) { }
    return static_cast<char*>(p) + kHeader;
}

void* TakeOrThrow(std::size_t n)
{
    void* p = Take(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void Give(void* p) noexcept
{
    if (!p)
        return;
    char* block = static_cast<char*>(p) - kHeader;
    gHeld.fetch_sub(static_cast<long long>(*reinterpret_cast<std::size_t*>(block)));
    std::free(block);
}

} // namespace

namespace AllocationCounter {

void ResetPeak()
{
    // Both values come from one reading, so the peak starts at exactly 0 above the base.
    gBase = gHeld.load();
    gPeak = gBase.load();
}

long long PeakAboveReset()
{
    return gPeak.load() - gBase.load();
}

long long HeldAboveReset()
{
    return gHeld.load() - gBase.load();
}

} // namespace AllocationCounter

void* operator new(std::size_t n)
{
    return TakeOrThrow(n);
}

void* operator new[](std::size_t n)
{
    return TakeOrThrow(n);
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return Take(n);
}

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return Take(n);
}

void operator delete(void* p) noexcept
{
    Give(p);
}

void operator delete[](void* p) noexcept
{
    Give(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Give(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Give(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Give(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Give(p);
}
