#pragma once

// A window of the backend's own, drawn with the layer's drawing: the popup menu and the message
// box.

#include "qvplatform/gdi.h"
#include "x11_image.h"

#include <functional>

class QVX11Panel {
public:
    // A popup is override-redirect: placed exactly where asked, with no frame.
    QVX11Panel(Display* display, Visual* visual, int depth, const RECT& screen, bool popup,
               long events);
    QVX11Panel(const QVX11Panel&) = delete;
    QVX11Panel& operator=(const QVX11Panel&) = delete;
    ~QVX11Panel();

    Window window() const { return m_window; }
    // Draws the whole panel and shows it.
    void Paint(const std::function<void(CDC&)>& draw);
    // Shows what was drawn last (after an exposure).
    void Show();

private:
    Display* m_display;
    Window m_window = 0;
    QVSurface m_surface;
    QVX11Image m_image;
};

// The face menus and message boxes are written in.
LOGFONTW qvX11PanelFont();
