#pragma once

// A client-side picture of a window's size, filled from a layer surface and put on the window:
// in memory shared with the server where it allows, through the connection otherwise.

#include "gdi_internal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

class QVX11Image {
public:
    QVX11Image() = default;
    QVX11Image(const QVX11Image&) = delete;
    QVX11Image& operator=(const QVX11Image&) = delete;
    QVX11Image(QVX11Image&& other) noexcept;
    QVX11Image& operator=(QVX11Image&& other) noexcept;
    ~QVX11Image();

    // Sets the display, visual and depth the picture is for; shm asks for shared memory.
    void Bind(Display* display, Visual* visual, int depth, bool shm);
    // Puts the part of surface inside rect on the window; the picture follows the surface size.
    void Put(Drawable window, const QVSurface& surface, const RECT& rect);

private:
    void Release();
    bool Make(int width, int height);

    Display* m_display = nullptr;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    bool m_wantShm = false;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_segment{};
    bool m_attached = false;
};
