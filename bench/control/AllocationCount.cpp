#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The benchmark binary's own global allocator: the libraries it loads resolve to it too, so every
// allocation of the control and the layer is counted.

namespace {
std::atomic<size_t> g_allocations{0};
} // namespace

size_t AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](size_t size) {
    return ::operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
