/*
 * Counts the blocks live across the whole program by replacing the global operator new and delete.
 * The array and sized forms all funnel into the two plain ones, so each allocation adds one and
 * each non-null release subtracts one.
 */
#include "LiveBlocks.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_live{0};
} // namespace

size_t LiveBlocks() {
    return (size_t)g_live.load(std::memory_order_relaxed);
}

void* operator new(size_t size) {
    if (void* p = std::malloc(size ? size : 1)) {
        g_live.fetch_add(1, std::memory_order_relaxed);
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return ::operator new(size);
}

void operator delete(void* p) noexcept {
    if (p)
        g_live.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

void operator delete[](void* p) noexcept {
    ::operator delete(p);
}

void operator delete(void* p, size_t) noexcept {
    ::operator delete(p);
}

void operator delete[](void* p, size_t) noexcept {
    ::operator delete(p);
}
