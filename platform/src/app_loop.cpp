// The choice of backend, and the application loop on the desktop one.

#include "qvplatform/app_loop.h"
#include "headless_backend.h"
#include "wnd_core.h"

#ifdef QV_HAVE_X11
#include "x11_backend.h"
#endif

namespace {

#ifdef QV_HAVE_X11
std::unique_ptr<QVX11Backend>& Desktop() {
    // Never destroyed: windows may still be torn down during static destruction.
    static auto* desktop = new std::unique_ptr<QVX11Backend>;
    return *desktop;
}
#endif

} // namespace

QVBackend& qvBackend() {
#ifdef QV_HAVE_X11
    if (QVX11Backend* desktop = Desktop().get())
        return *desktop;
#endif
    return qvHeadlessBackend();
}

namespace qvapp {

BOOL Start() {
#ifdef QV_HAVE_X11
    // Windows made on one backend cannot move to another.
    if (Desktop() || !qvWindows().windows.empty())
        return IsStarted();
    Desktop() = QVX11Backend::Open();
#endif
    return IsStarted();
}

BOOL IsStarted() {
#ifdef QV_HAVE_X11
    return Desktop() ? TRUE : FALSE;
#else
    return FALSE;
#endif
}

int Run() {
#ifdef QV_HAVE_X11
    if (QVX11Backend* desktop = Desktop().get())
        return desktop->Run();
#endif
    return -1;
}

void Quit(int code) {
#ifdef QV_HAVE_X11
    if (QVX11Backend* desktop = Desktop().get())
        desktop->Quit(code);
#else
    (void)code;
#endif
}

void Stop() {
#ifdef QV_HAVE_X11
    if (!Desktop())
        return;
    for (HWND top : std::vector<HWND>(qvWindows().topLevels))
        qvDestroyWindow(top);
    Desktop().reset();
#endif
}

} // namespace qvapp
