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

// The buttons and background the message box and the file prompt share.
constexpr int kPanelButtonW = 80;
constexpr int kPanelButtonH = 26;
constexpr int kPanelButtonGap = 8;
constexpr COLORREF kPanelFace = RGB(240, 240, 240);
constexpr COLORREF kPanelEdge = RGB(150, 150, 150);
constexpr COLORREF kPanelFocus = RGB(51, 122, 204);
constexpr COLORREF kPanelText = RGB(20, 20, 20);
// A button in the DC's font: edged in the focus colour when Enter would press it, darker while
// the pointer holds it down.
void qvX11DrawButton(CDC& dc, const RECT& r, LPCWSTR label, bool focused, bool pressed);
