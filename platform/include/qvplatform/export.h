#pragma once

// Shared libraries are built with hidden default visibility; only what carries this macro is
// visible to other modules.
#define QV_EXPORT __attribute__((visibility("default")))
#define QVP_API QV_EXPORT
