// fontconfig (2.14) loses a few bytes while it parses its configuration in FcInit. In sanitizer
// builds the leak checker of every program that draws text through this layer is told to look
// past that library; a program that defines its own list replaces this one.

#include "qvplatform/export.h"

// gcc tells an AddressSanitizer build by a macro, clang by a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_LSAN_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QV_LSAN_BUILD)
extern "C" QV_EXPORT const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
