// What the message box and the file prompt share: a titled window over the owner, run modally,
// with the focus handed back to the owner afterwards.

#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_panel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

std::unique_ptr<QVX11Panel> QVX11Backend::OpenDialog(HWND ownerTop, int width, int height,
                                                     const CString& title) {
    QVWindowObject* o = qvWindow(ownerTop);
    RECT over =
        o ? (RECT)o->rect
          : RECT{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    int x = std::max<int>(0, (over.left + over.right - width) / 2);
    int y = std::max<int>(0, (over.top + over.bottom - height) / 2);
    auto panel = std::make_unique<QVX11Panel>(m_display, m_visual, m_depth,
                                              RECT{x, y, x + width, y + height}, false,
                                              ButtonPressMask | ButtonReleaseMask | KeyPressMask);
    Window w = panel->window();
    std::string name = title.Utf8();
    Xutf8SetWMProperties(m_display, w, name.c_str(), name.c_str(), nullptr, 0, nullptr, nullptr,
                         nullptr);
    XChangeProperty(m_display, w, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
                    (const unsigned char*)name.data(), (int)name.size());
    Atom protocols[] = {m_atoms.wmDelete};
    XSetWMProtocols(m_display, w, protocols, 1);
    if (auto it = m_tops.find(ownerTop); it != m_tops.end())
        XSetTransientForHint(m_display, w, it->second.window);
    return panel;
}

void QVX11Backend::RunDialog(QVX11Panel& panel, HWND ownerTop,
                             const std::function<void(XEvent&)>& input,
                             const std::function<void()>& close,
                             const std::function<bool()>& done) {
    const Window w = panel.window();
    XMapRaised(m_display, w);
    auto handler = [&](XEvent& ev) {
        if (ev.xany.window != w)
            return false;
        // Once done, what follows in the same batch of events (a second click or key) must not
        // change the outcome.
        if (done())
            return true;
        switch (ev.type) {
        case MapNotify:
            XSetInputFocus(m_display, w, RevertToParent, CurrentTime);
            break;
        case Expose:
            panel.Show();
            break;
        case ClientMessage:
            if (ev.xclient.message_type == m_atoms.wmProtocols &&
                (Atom)ev.xclient.data.l[0] == m_atoms.wmDelete)
                close();
            break;
        default:
            input(ev);
            break;
        }
        return true;
    };
    RunModal(handler, done);
    // The focus would otherwise go back to the root, and no key would reach the owner again
    // where no window manager hands it back.
    if (auto it = m_tops.find(ownerTop); it != m_tops.end()) {
        XUnmapWindow(m_display, w);
        XSetInputFocus(m_display, it->second.window, RevertToParent, CurrentTime);
    }
    qvForgetClick();
}
