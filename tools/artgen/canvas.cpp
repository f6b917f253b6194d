/*
 * Draws into a memory device context holding a bitmap of the given size, then writes it as PNG.
 * Fill, lines, gradients and shapes all write through Set, which clips and, on keyed pictures,
 * keeps the key only for untouched ground. Blend lays colour over what is there by coverage.
 * Shapes are inside-tests supersampled per pixel. CopyFrom and Text write to the device context
 * directly, bypassing Set.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// 4 x 4 samples per pixel, so a pixel's coverage moves in steps of 1/16.
constexpr int kSamples = 4;

// Rounds, then saturates, so a Mix that overshoots, as Shade does with a factor above 2, stops at
// 255 instead of wrapping.
int Clamp8(double v) {
    return std::clamp((int)std::lround(v), 0, 255);
}

// t is clamped to 0..1, so past either end the distance is measured to that endpoint, which gives
// Line its round caps; a zero-length segment measures to a single point.
double DistanceToSegment(double x, double y, double x0, double y0, double x1, double y1) {
    double dx = x1 - x0, dy = y1 - y0;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0) : 0.0;
    double px = x0 + t * dx - x, py = y0 + t * dy - y;
    return std::sqrt(px * px + py * py);
}

} // namespace

COLORREF Mix(COLORREF a, COLORREF b, double t) {
    return RGB(Clamp8(GetRValue(a) + (GetRValue(b) - GetRValue(a)) * t),
               Clamp8(GetGValue(a) + (GetGValue(b) - GetGValue(a)) * t),
               Clamp8(GetBValue(a) + (GetBValue(b) - GetBValue(a)) * t));
}

// At or below 1 the factor scales from black, so 0.5 halves each channel. Above 1 the excess is
// the share moved towards white, so 1.5 on a channel of 100 gives 100 + 155 * 0.5, rounded to 178.
COLORREF Shade(COLORREF c, double factor) {
    if (factor <= 1.0)
        return Mix(RGB(0, 0, 0), c, factor);
    return Mix(c, RGB(255, 255, 255), factor - 1.0);
}

bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
}

bool InRoundRect(double x, double y, double left, double top, double right, double bottom,
                 double radius) {
    if (x < left || x > right || y < top || y > bottom)
        return false;
    // Measures to the nearest spot of the rectangle shrunk by the radius, so only the corners can
    // fail. For 0..24 with radius 3.2, the point (0.5, 0.5) is 2.7 off on both axes: 14.58 against
    // 10.24, so it is outside.
    double cx = std::clamp(x, left + radius, right - radius);
    double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// Keyed pictures pass kKey as ground, so whatever nothing draws over stays transparent.
Canvas::Canvas(int width, int height, COLORREF ground, bool keyed)
    : m_width(width), m_height(height), m_keyed(keyed) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&m_dc, width, height);
    m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, ground);
}

COLORREF Canvas::At(int x, int y) const {
    return m_dc.GetPixel(x, y);
}

void Canvas::Set(int x, int y, COLORREF c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // Turning an exact key colour into 254s keeps drawn white opaque.
    if (m_keyed && c == kKey)
        c = RGB(254, 254, 254);
    m_dc.SetPixel(x, y, c);
}

void Canvas::Blend(int x, int y, COLORREF c, double opacity) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || opacity <= 0.0)
        return;
    COLORREF under = At(x, y);
    // Over a key pixel nothing is mixed: from opacity 0.5 up the colour is taken whole, below that
    // the pixel stays key.
    if (m_keyed && under == kKey) {
        if (opacity >= 0.5)
            Set(x, y, c);
        return;
    }
    Set(x, y, Mix(under, c, std::min(opacity, 1.0)));
}

void Canvas::Fill(int left, int top, int right, int bottom, COLORREF c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            Set(x, y, c);
}

void Canvas::HLine(int left, int right, int y, COLORREF c) {
    Fill(left, y, right, y + 1, c);
}

void Canvas::VLine(int x, int top, int bottom, COLORREF c) {
    Fill(x, top, x + 1, bottom, c);
}

void Canvas::VGradient(int left, int top, int right, int bottom, COLORREF from, COLORREF to) {
    for (int y = top; y < bottom; ++y) {
        // Three rows get t = 0, 0.5 and 1; a single row gets 'from'.
        double t = bottom - top > 1 ? (double)(y - top) / (bottom - top - 1) : 0.0;
        HLine(left, right, y, Mix(from, to, t));
    }
}

void Canvas::Shape(const Inside& inside, COLORREF c, double opacity) {
    Shape(
        inside, [c](int, int) { return c; }, opacity);
}

// Every pixel of the picture is tested, whatever the size of the shape. A pixel with 12 of 16 hits
// at opacity 1 is blended at 0.75, and paint is called only for pixels with at least one hit.
void Canvas::Shape(const Inside& inside, const Paint& paint, double opacity) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            if (hits)
                Blend(x, y, paint(x, y), opacity * hits / (kSamples * kSamples));
        }
    }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, COLORREF c, double opacity) {
    Shape([=](double x, double y) { return InEllipse(x, y, cx, cy, rx, ry); }, c, opacity);
}

void Canvas::RoundRect(double left, double top, double right, double bottom, double radius,
                       const Paint& paint) {
    Shape([=](double x, double y) { return InRoundRect(x, y, left, top, right, bottom, radius); },
          paint);
}

void Canvas::RoundRect(double left, double top, double right, double bottom, double radius,
                       COLORREF c) {
    RoundRect(left, top, right, bottom, radius, [c](int, int) { return c; });
}

void Canvas::CopyFrom(Canvas& src, int sx, int sy) {
    m_dc.BitBlt(0, 0, m_width, m_height, &src.m_dc, sx, sy, SRCCOPY);
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, COLORREF c) {
    Shape([=](double x, double y) { return DistanceToSegment(x, y, x0, y0, x1, y1) <= width / 2; },
          c);
}

namespace {

void CreateFace(CFont& font, int emPixels, LONG weight) {
    LOGFONTW lf{};
    // A negative height asks GDI for the em height rather than the cell height.
    lf.lfHeight = -emPixels;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
    font.CreateFontIndirect(&lf);
}

} // namespace

int Canvas::TextWidth(const std::wstring& text, int emPixels, LONG weight) {
    CFont font;
    CreateFace(font, emPixels, weight);
    CFont* old = m_dc.SelectObject(&font);
    int width = m_dc.GetTextExtent(CString(text)).cx;
    // The old font goes back in before the local CFont is destroyed at the end of the scope.
    m_dc.SelectObject(old);
    return width;
}

void Canvas::Text(const std::wstring& text, int emPixels, LONG weight, COLORREF c, RECT rc,
                  UINT format) {
    CFont font;
    CreateFace(font, emPixels, weight);
    CFont* old = m_dc.SelectObject(&font);
    m_dc.SetBkMode(TRANSPARENT);
    m_dc.SetTextColor(c);
    m_dc.DrawText(text.c_str(), (int)text.size(), &rc, format);
    m_dc.SelectObject(old);
}

bool Canvas::Save(const std::string& path) {
    return qvSavePng(m_bitmap, CString::FromUtf8(path)) != FALSE;
}
