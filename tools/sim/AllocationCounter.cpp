/*
 * Replaces the program's global operator new and delete so that allocations can be counted while a
 * flag is on. The new forms go through one of two helpers, which raise the shared counter and then
 * take memory from the C heap; the delete forms give it back with free. The counter is not reset
 * when counting goes on or off, so it sums over all the stretches counted.
 */
#include "tools/sim/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
// One thread runs the game; the counter is only read between ticks.
bool g_counting = false;
long g_count = 0;

void* Allocate(std::size_t size) {
    if (g_counting) {
        ++g_count;
    }
    // malloc(0) may return null, which would look like a failure below, so a zero size asks for
    // one byte.
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (g_counting) {
        ++g_count;
    }
    const std::size_t a = static_cast<std::size_t>(alignment);
    // The size goes up to a multiple of the alignment: 100 bytes at 64 become (100 + 63) / 64 * 64
    // = 128.
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    void* p = std::aligned_alloc(a, rounded);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
} // namespace

void AllocationCounter::SetCounting(bool on) {
    g_counting = on;
}
long AllocationCounter::Count() {
    return g_count;
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // An exception leaving a noexcept function would end the program, so a failure becomes null
    // here.
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free takes memory from aligned_alloc too, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
