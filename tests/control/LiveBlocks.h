#pragma once

#include <cstddef>

// Blocks taken with operator new and not yet given back, across the whole test program: an exact
// measure of growth that the C library's own caching of freed memory cannot blur.
size_t LiveBlocks();
