#pragma once

// A small off-screen picture to draw one resource into, on the layer's DC.
//
// Shapes are given as inside-tests in picture coordinates (pixel centres at x + 0.5) and are
// sampled 4 x 4 per pixel. On a keyed picture the key colour (white) stays transparent: a shape
// takes a key pixel only when it covers at least half of it, so edges never blend into white and
// leave a light fringe, and an opaque white is written as 254, 254, 254.

#include "qvplatform/gdi.h"

#include <functional>
#include <string>

constexpr COLORREF kKey = RGB(255, 255, 255);

COLORREF Mix(COLORREF a, COLORREF b, double t); // t = 0 gives a, 1 gives b
COLORREF Shade(COLORREF c, double factor);      // < 1 darker, > 1 towards white

class Canvas {
public:
    Canvas(int width, int height, COLORREF ground, bool keyed = false);

    int Height() const { return m_height; }

    COLORREF At(int x, int y) const;
    void Set(int x, int y, COLORREF c);
    // Lays c over the pixel with the given opacity (0..1).
    void Blend(int x, int y, COLORREF c, double opacity);
    void Fill(int left, int top, int right, int bottom, COLORREF c);
    void HLine(int left, int right, int y, COLORREF c);
    void VLine(int x, int top, int bottom, COLORREF c);
    // Rows top..bottom-1 shade from 'from' to 'to'.
    void VGradient(int left, int top, int right, int bottom, COLORREF from, COLORREF to);

    using Inside = std::function<bool(double x, double y)>;
    using Paint = std::function<COLORREF(int x, int y)>;
    void Shape(const Inside& inside, COLORREF c, double opacity = 1.0);
    void Shape(const Inside& inside, const Paint& paint, double opacity = 1.0);
    void Ellipse(double cx, double cy, double rx, double ry, COLORREF c, double opacity = 1.0);
    void RoundRect(double left, double top, double right, double bottom, double radius,
                   const Paint& paint);
    void RoundRect(double left, double top, double right, double bottom, double radius, COLORREF c);
    // A stroke of the given width with round ends.
    void Line(double x0, double y0, double x1, double y1, double width, COLORREF c);
    // Copies this picture's size worth of pixels from src at (sx, sy).
    void CopyFrom(Canvas& src, int sx, int sy);

    // Text in the "Arial"-compatible face, em height in pixels, aligned by DrawText flags.
    void Text(const std::wstring& text, int emPixels, LONG weight, COLORREF c, RECT rc,
              UINT format);

    int TextWidth(const std::wstring& text, int emPixels, LONG weight);

    bool Save(const std::string& path);

private:
    int m_width;
    int m_height;
    bool m_keyed;
    CDC m_dc;
    CBitmap m_bitmap;
};

// Inside-tests that the rooms share.
bool InEllipse(double x, double y, double cx, double cy, double rx, double ry);
bool InRoundRect(double x, double y, double left, double top, double right, double bottom,
                 double radius);
