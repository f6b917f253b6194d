#pragma once

// The objects behind the drawing handles, the registry that tells a live handle from a stale or
// foreign one, and the clipped view of a DC that every drawing routine works on.
// Everything here runs on the user-interface thread.

#include "gdi_internal.h"
#include "qvplatform/gdi.h"

#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class QVFontFace;

enum class QVGdiKind { Bitmap, Pen, Brush, Font };

// Bookkeeping every drawing object carries.
struct QVGdiState {
    explicit QVGdiState(QVGdiKind k) : kind(k) {}
    QVGdiKind kind;
    bool stock = false;
    // Number of DCs that hold the object selected; a delete asked for while it is non-zero
    // takes effect when the last DC lets go.
    int selectCount = 0;
    bool deletePending = false;
};

struct QVBitmapData final : QVBitmapObject {
    QVGdiState state{QVGdiKind::Bitmap};
    QVSurface surface;
    WORD bitsPixel = 32;
};

struct QVPenData final : QVPenObject {
    QVGdiState state{QVGdiKind::Pen};
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct QVBrushData final : QVBrushObject {
    QVGdiState state{QVGdiKind::Brush};
    COLORREF color = 0;
};

struct QVFontData final : QVFontObject {
    QVGdiState state{QVGdiKind::Font};
    LOGFONTW logfont{};
    std::shared_ptr<QVFontFace> face;
};

struct QVDCObject {
    // A window DC draws on a surface it does not own; a memory DC draws on its bitmap.
    QVSurface* external = nullptr;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};

    QVBitmapData* bitmap = nullptr;
    QVPenData* pen = nullptr;
    QVBrushData* brush = nullptr;
    QVFontData* font = nullptr;

    POINT pos{0, 0};
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
};

struct QVImageListObject {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int count = 0;
    // Images stacked top to bottom in one cx-wide column, cy rows each.
    std::vector<COLORREF> pixels;
    std::vector<COLORREF> masks;
};

// Validated handle lookups: NULL for a handle that is not a live object of that kind.
QVDCObject* qvDC(HDC h);
QVGdiState* qvGdiState(HGDIOBJ h);
QVBitmapData* qvBitmap(HGDIOBJ h);
QVBrushData* qvBrush(HGDIOBJ h);
QVImageListObject* qvImageList(HIMAGELIST h);

HIMAGELIST qvRegisterImageList(std::unique_ptr<QVImageListObject> list);
bool qvDestroyImageList(HIMAGELIST h);

// The wrapper layer keeps temporary wrappers per handle; the registry tells it when a handle dies.
void qvForgetDCWrapper(HDC h);
void qvForgetGdiWrapper(HGDIOBJ h);

// Largest bitmap the layer makes, so a bad size is refused instead of exhausting memory.
constexpr int64_t QV_MAX_BITMAP_PIXELS = int64_t(1) << 26;
constexpr int QV_MAX_BITMAP_SIDE = 1 << 15;

// A DC's drawing target: the surface, the logical origin and the clip in surface pixels (already
// inside the surface). Valid for one drawing call.
struct QVCanvas {
    QVSurface* surface = nullptr;
    int ox = 0;
    int oy = 0;
    RECT clip{0, 0, 0, 0};

    bool Empty() const { return clip.left >= clip.right || clip.top >= clip.bottom; }
};

// False when the DC has nothing to draw on or its clip is empty.
bool qvCanvas(QVDCObject* dc, QVCanvas& out);

// Clamps a rectangle given in 64-bit surface coordinates to a clip; false when nothing is left.
inline bool qvClipRect(int64_t l, int64_t t, int64_t r, int64_t b, const RECT& clip, RECT& out) {
    if (l < clip.left)
        l = clip.left;
    if (t < clip.top)
        t = clip.top;
    if (r > clip.right)
        r = clip.right;
    if (b > clip.bottom)
        b = clip.bottom;
    if (l >= r || t >= b)
        return false;
    out = RECT{(LONG)l, (LONG)t, (LONG)r, (LONG)b};
    return true;
}

// Sets n pixels to one colour, four at a time where SSE2 is there (a plain loop of 32-bit
// stores is not vectorised at the build's optimisation level).
inline void qvFillPixels(COLORREF* p, size_t n, COLORREF c) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32((int)c);
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
    for (; i < n; ++i)
        p[i] = c;
}

// Fills a clipped rectangle of surface pixels with one colour.
void qvFillSurface(QVSurface& s, const RECT& r, COLORREF c);

// Fills a rectangle given in the DC's coordinates, clipped to what the DC may touch.
void qvFillLogicalRect(QVDCObject* dc, const RECT& r, COLORREF c);

// dst = (src * a + dst * (255 - a)) / 255 per channel, rounded to nearest; red and blue travel
// together in one word.
inline COLORREF qvBlend(COLORREF src, COLORREF dst, uint32_t a) {
    uint32_t na = 255 - a;
    uint32_t rb = (src & 0xFF00FF) * a + (dst & 0xFF00FF) * na + 0x7F007F;
    uint32_t g = ((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * na + 0x7F;
    rb = ((rb + 0x10001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
    return rb | (g << 8);
}
