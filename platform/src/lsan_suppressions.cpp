// fontconfig (2.14) loses a few bytes while it parses its configuration in FcInit. In sanitizer
// builds the leak checker of every program that draws text through this layer is told to look
// past that library; a program that defines its own list replaces this one.

#include "qvplatform/export.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" QV_EXPORT const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
