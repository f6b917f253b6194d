// Backend-drawn windows.

#include "x11_panel.h"

#include <cwchar>

QVX11Panel::QVX11Panel(Display* display, Visual* visual, int depth, const RECT& screen, bool popup,
                       long events)
    : m_display(display) {
    // X rejects windows with a zero width or height, so each is at least 1.
    int width = std::max<int>(screen.right - screen.left, 1);
    int height = std::max<int>(screen.bottom - screen.top, 1);
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes attrs{};
    // With no background, the server leaves exposed areas as they are until Show repaints them.
    attrs.background_pixmap = None;
    attrs.override_redirect = popup ? True : False;
    attrs.save_under = popup ? True : False;
    attrs.colormap = DefaultColormap(display, DefaultScreen(display));
    // Exposure and structure events are always selected, whatever the caller asks for.
    attrs.event_mask = events | ExposureMask | StructureNotifyMask;
    m_window = XCreateWindow(
        display, root, screen.left, screen.top, (unsigned)width, (unsigned)height, 0, depth,
        InputOutput, visual,
        CWBackPixmap | CWOverrideRedirect | CWSaveUnder | CWColormap | CWEventMask, &attrs);
    m_surface.Resize(width, height);
    // Panels never ask for shared memory; their pictures go through the connection.
    m_image.Bind(display, visual, depth, false);
}

QVX11Panel::~QVX11Panel() {
    XDestroyWindow(m_display, m_window);
    XFlush(m_display);
}

void QVX11Panel::Paint(const std::function<void(CDC&)>& draw) {
    {
        // The DC lives in its own block so drawing is finished before Show reads the surface.
        CDC dc;
        dc.Attach(qvCreateSurfaceDC(&m_surface, POINT{0, 0},
                                    RECT{0, 0, m_surface.width, m_surface.height}));
        draw(dc);
    }
    Show();
}

void QVX11Panel::Show() {
    m_image.Put(m_window, m_surface, RECT{0, 0, m_surface.width, m_surface.height});
    XFlush(m_display);
}

void qvX11DrawButton(CDC& dc, const RECT& r, LPCWSTR label, bool focused, bool pressed) {
    dc.FillSolidRect(&r, focused ? kPanelFocus : kPanelEdge);
    dc.FillSolidRect(r.left + 1, r.top + 1, r.right - r.left - 2, r.bottom - r.top - 2,
                     pressed ? RGB(210, 210, 210) : RGB(252, 252, 252));
    RECT text = r;
    dc.DrawText(label, -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

LOGFONTW qvX11PanelFont() {
    LOGFONTW lf{};
    // A negative height asks for a character height of 12, leaving out internal leading.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied; the last stays zero from the
    // value-initialisation.
    std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    return lf;
}
