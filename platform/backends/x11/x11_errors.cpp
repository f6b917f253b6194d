// The recording X error handler.

#include "x11_errors.h"

namespace {

unsigned long g_errors = 0;
XErrorHandler g_previous = nullptr;
bool g_installed = false;

// Counts the error and returns, so the default handling, which ends the program, never runs; Xlib
// ignores the return value.
int Record(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}

} // namespace

void qvX11InstallErrorHandler() {
    // A second install would save Record itself as the previous handler, so it is skipped.
    if (g_installed)
        return;
    g_previous = XSetErrorHandler(Record);
    g_installed = true;
}

void qvX11RestoreErrorHandler() {
    if (!g_installed)
        return;
    XSetErrorHandler(g_previous);
    g_installed = false;
}

unsigned long qvX11ErrorCount() {
    return g_errors;
}
