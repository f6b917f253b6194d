#pragma once

#include <cstddef>

// Heap allocations made through the global operator new since the program started.
size_t AllocationCount();
