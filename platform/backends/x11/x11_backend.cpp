// The connection, top-level windows, presentation and cursors of the X11 backend.

#include "x11_backend.h"
#include "wnd_core.h"
#include "x11_errors.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

// The XDND version this target speaks.
constexpr long kXdndVersion = 5;

// Returns null when DISPLAY is unset or empty, when the connection fails, or when the default
// visual is not TrueColor, and in that last case the connection is closed first.
std::unique_ptr<QVX11Backend> QVX11Backend::Open() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    Display* display = XOpenDisplay(name);
    if (!display)
        return nullptr;
    XVisualInfo want{};
    want.visualid = XVisualIDFromVisual(DefaultVisual(display, DefaultScreen(display)));
    int count = 0;
    XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &want, &count);
    // Surfaces are true colour; a palette display is not worth a conversion of its own.
    bool trueColor = info && count > 0 && info->c_class == TrueColor;
    if (info)
        XFree(info);
    if (!trueColor) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<QVX11Backend>(new QVX11Backend(display));
}

QVX11Backend::QVX11Backend(Display* display)
    : m_display(display), m_screen(DefaultScreen(display)),
      m_visual(DefaultVisual(display, m_screen)), m_depth(DefaultDepth(display, m_screen)),
      m_shm(XShmQueryExtension(display)), m_colormap(DefaultColormap(display, m_screen)),
      m_root(RootWindow(display, m_screen)) {
    qvX11InstallErrorHandler();
    // Held keys then repeat as presses alone, not as release and press pairs.
    XkbSetDetectableAutoRepeat(m_display, True, nullptr);
    // XInternAtoms interns all of these in one request. The atoms fill Atoms by position, so this
    // order must match the order of its fields.
    const char* names[] = {
        "WM_PROTOCOLS",   "WM_DELETE_WINDOW", "_NET_WM_NAME",  "UTF8_STRING",  "WM_TRANSIENT_FOR",
        "XdndAware",      "XdndEnter",        "XdndPosition",  "XdndStatus",   "XdndLeave",
        "XdndDrop",       "XdndFinished",     "XdndSelection", "XdndTypeList", "XdndActionCopy",
        "XdndActionMove", "XdndActionLink",   "text/uri-list", "QV_DROP"};
    Atom atoms[std::size(names)];
    XInternAtoms(m_display, const_cast<char**>(names), (int)std::size(names), False, atoms);
    m_atoms = Atoms{atoms[0],  atoms[1],  atoms[2],  atoms[3],  atoms[4],  atoms[5],  atoms[6],
                    atoms[7],  atoms[8],  atoms[9],  atoms[10], atoms[11], atoms[12], atoms[13],
                    atoms[14], atoms[15], atoms[16], atoms[17], atoms[18]};
    // The cursor indices follow the names in ShowCursor: arrow, sizewe, sizens, none.
    m_cursors[0] = XCreateFontCursor(m_display, XC_left_ptr);
    m_cursors[1] = XCreateFontCursor(m_display, XC_sb_h_double_arrow);
    m_cursors[2] = XCreateFontCursor(m_display, XC_sb_v_double_arrow);
    // A one-pixel bitmap with its bit clear serves as both source and mask, so the cursor draws
    // nothing. The pixmap can be freed once the cursor exists.
    char blank = 0;
    Pixmap empty = XCreateBitmapFromData(m_display, m_root, &blank, 1, 1);
    XColor black{};
    m_cursors[3] = XCreatePixmapCursor(m_display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(m_display, empty);
    m_cursor = m_cursors[0];
}

// The top-level windows are released while the connection is still open. The error handler is
// restored only after the display is closed.
QVX11Backend::~QVX11Backend() {
    m_tops.clear();
    for (Cursor c : m_cursors)
        XFreeCursor(m_display, c);
    XCloseDisplay(m_display);
    qvX11RestoreErrorHandler();
}

// Milliseconds on the monotonic clock, so 12 s and 345678901 ns give 12345.
ULONGLONG QVX11Backend::Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (ULONGLONG)ts.tv_sec * 1000u + (ULONGLONG)ts.tv_nsec / 1000000u;
}

std::optional<HWND> QVX11Backend::TopOf(Window w) const {
    for (const auto& [h, top] : m_tops) {
        if (top.window == w)
            return h;
    }
    return std::nullopt;
}

// X rejects windows of zero width or height, so the window is at least 1 by 1, while the surface
// keeps the true size, which may be 0.
std::shared_ptr<QVSurface> QVX11Backend::CreateTopLevel(HWND h, const RECT& screen) {
    int width = std::max<int>(screen.right - screen.left, 1);
    int height = std::max<int>(screen.bottom - screen.top, 1);
    XSetWindowAttributes attrs{};
    // The surface paints every pixel: the server clearing first would only flicker.
    attrs.background_pixmap = None;
    attrs.bit_gravity = NorthWestGravity;
    attrs.colormap = m_colormap;
    attrs.cursor = m_cursor;
    attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                       ButtonPressMask | ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    Window w =
        XCreateWindow(m_display, m_root, screen.left, screen.top, (unsigned)width, (unsigned)height,
                      0, m_depth, InputOutput, m_visual,
                      CWBackPixmap | CWBitGravity | CWColormap | CWCursor | CWEventMask, &attrs);
    if (!w)
        return nullptr;
    Atom protocols[] = {m_atoms.wmDelete};
    XSetWMProtocols(m_display, w, protocols, 1);
    // The XdndAware property, set to the protocol version, marks the window as a drop target.
    long version = kXdndVersion;
    XChangeProperty(m_display, w, m_atoms.xdndAware, XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&version, 1);
    // Asked-for positions are kept, as the window's rectangle already says where it is.
    XSizeHints hints{};
    hints.flags = PPosition | PSize;
    hints.x = screen.left;
    hints.y = screen.top;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints(m_display, w, &hints);
    // The geometry that was asked for is stored as known, so a later MoveTopLevel with the same
    // rectangle sends the server nothing.
    QVX11Top& top = m_tops[h];
    top.window = w;
    top.known = screen;
    top.image.Bind(m_display, m_visual, m_depth, m_shm);
    auto surface = std::make_shared<QVSurface>();
    surface->Resize(screen.right - screen.left, screen.bottom - screen.top);
    return surface;
}

// The surface is resized even for a handle with no X window. The server is asked to move or resize
// only when the rectangle differs from known, so a rectangle the server itself reported is not
// sent back to it.
void QVX11Backend::MoveTopLevel(HWND h, QVSurface& surface, const RECT& screen) {
    int width = screen.right - screen.left, height = screen.bottom - screen.top;
    if (surface.width != width || surface.height != height)
        surface.Resize(width, height);
    auto it = m_tops.find(h);
    if (it == m_tops.end())
        return;
    RECT& known = it->second.known;
    if (std::memcmp(&known, &screen, sizeof known) == 0)
        return;
    known = screen;
    XMoveResizeWindow(m_display, it->second.window, screen.left, screen.top,
                      (unsigned)std::max(width, 1), (unsigned)std::max(height, 1));
}

void QVX11Backend::ShowTopLevel(HWND h, bool visible) {
    auto it = m_tops.find(h);
    if (it == m_tops.end())
        return;
    if (visible)
        XMapRaised(m_display, it->second.window);
    else
        XUnmapWindow(m_display, it->second.window);
    XFlush(m_display);
}

// A pointer grab held by this window is released and m_grab cleared, so m_grab never names a
// destroyed window.
void QVX11Backend::DestroyTopLevel(HWND h) {
    auto it = m_tops.find(h);
    if (it == m_tops.end())
        return;
    if (m_grab == it->second.window) {
        XUngrabPointer(m_display, CurrentTime);
        m_grab = 0;
    }
    XDestroyWindow(m_display, it->second.window);
    m_tops.erase(it);
    XFlush(m_display);
}

void QVX11Backend::SetTitle(HWND h, const CString& title) {
    auto it = m_tops.find(h);
    if (it == m_tops.end())
        return;
    std::string utf8 = title.Utf8();
    // _NET_WM_NAME is written in UTF-8, with format 8, and the byte count taken from the converted
    // string.
    XChangeProperty(m_display, it->second.window, m_atoms.netWmName, m_atoms.utf8String, 8,
                    PropModeReplace, (const unsigned char*)utf8.data(), (int)utf8.size());
    // Window managers that only read the older property get it in an encoding they know.
    Xutf8SetWMProperties(m_display, it->second.window, utf8.c_str(), utf8.c_str(), nullptr, 0,
                         nullptr, nullptr, nullptr);
}

// Only the dirty rectangle of the window's surface goes to its image, and nothing happens when the
// handle has no X window or no surface.
void QVX11Backend::Present(HWND h, const RECT& dirty) {
    auto it = m_tops.find(h);
    QVWindowObject* o = qvWindow(h);
    if (it == m_tops.end() || !o || !o->surface)
        return;
    it->second.image.Put(it->second.window, *o->surface, dirty);
}

// An unknown name keeps the current cursor but still sets it on every window again. An active grab
// gets the cursor too, since the grab's cursor is the one shown while it lasts.
void QVX11Backend::ShowCursor(const char* name) {
    const char* names[] = {"arrow", "sizewe", "sizens", "none"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (std::strcmp(name, names[i]) == 0)
            m_cursor = m_cursors[i];
    }
    for (auto& [h, top] : m_tops)
        XDefineCursor(m_display, top.window, m_cursor);
    if (m_grab)
        XChangeActivePointerGrab(m_display, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 m_cursor, CurrentTime);
    XFlush(m_display);
}
