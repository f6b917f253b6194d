// Rectangles, lines and the block transfers. Loops run over whole rows of 32-bit pixels; nothing
// here allocates once the row buffers have grown to the largest width drawn.

#include "gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

int64_t CeilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

// Destination indexes [i0, i1) of one axis whose pixel lies in the destination clip and whose
// source pixel, S + floor(i * sn / n), lies in the source clip.
bool AxisRange(int64_t d, int64_t n, int64_t dl, int64_t dr, int64_t s, int64_t sn, int64_t sl,
               int64_t sr, int64_t& i0, int64_t& i1) {
    i0 = std::max<int64_t>(0, dl - d);
    i1 = std::min<int64_t>(n, dr - d);
    if (sl - s > sn || sr - s <= 0)
        return false;
    if (sl > s)
        i0 = std::max(i0, CeilDiv((sl - s) * n, sn));
    if (sr - s < sn)
        i1 = std::min(i1, CeilDiv((sr - s) * n, sn));
    return i0 < i1;
}

std::vector<COLORREF>& RowBuffer() {
    thread_local std::vector<COLORREF> buf;
    return buf;
}

// Copies or blends a block. Op(src, dst, n) combines n contiguous source pixels into the
// destination row; kCopy says it is a plain copy.
template <bool kCopy, class Op>
BOOL Transfer(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh,
              Op op) {
    QVDCObject* dst = qvDC(hdst);
    QVDCObject* src = qvDC(hsrc);
    if (!dst || !src || w < 0 || h < 0 || sw < 0 || sh < 0)
        return FALSE;
    QVCanvas dc, sc;
    if (w == 0 || h == 0 || sw == 0 || sh == 0 || !qvCanvas(dst, dc) || !qvCanvas(src, sc))
        return TRUE;
    int64_t dx = (int64_t)x + dc.ox, dy = (int64_t)y + dc.oy;
    int64_t ssx = (int64_t)sx + sc.ox, ssy = (int64_t)sy + sc.oy;
    int64_t i0, i1, j0, j1;
    if (!AxisRange(dx, w, dc.clip.left, dc.clip.right, ssx, sw, sc.clip.left, sc.clip.right, i0,
                   i1) ||
        !AxisRange(dy, h, dc.clip.top, dc.clip.bottom, ssy, sh, sc.clip.top, sc.clip.bottom, j0,
                   j1))
        return TRUE;
    QVSurface& ds = *dc.surface;
    const QVSurface& ss = *sc.surface;
    const bool same = &ds == &ss;
    const int n = (int)(i1 - i0);
    std::vector<COLORREF>& buf = RowBuffer();

    if (w == sw && h == sh) {
        // Rows of one surface copied downwards are walked bottom-up, so no row is read after
        // it was written.
        bool upwards = same && ssy + j0 < dy + j0;
        for (int64_t k = 0; k < j1 - j0; ++k) {
            int64_t j = upwards ? j1 - 1 - k : j0 + k;
            const COLORREF* s = ss.Row((int)(ssy + j)) + (ssx + i0);
            COLORREF* d = ds.Row((int)(dy + j)) + (dx + i0);
            if (same) {
                buf.assign(s, s + n);
                s = buf.data();
            }
            op(s, d, n);
        }
        return TRUE;
    }

    // Source columns of the destination pixels, and the same as runs of equal columns: a
    // stretched background is a few long runs, filled rather than gathered.
    thread_local std::vector<int> cols;
    thread_local std::vector<std::pair<int, int>> runs;
    thread_local std::vector<COLORREF> snapshot;
    cols.resize((size_t)n);
    runs.clear();
    for (int64_t i = i0; i < i1; ++i) {
        int col = (int)(ssx + i * sw / w);
        cols[(size_t)(i - i0)] = col;
        if (!runs.empty() && runs.back().second == col)
            ++runs.back().first;
        else
            runs.emplace_back(1, col);
    }
    const bool fillRuns = runs.size() * 8 <= (size_t)n;
    // Rows read from the surface being written are taken from a copy of the source area.
    const COLORREF* base = ss.pixels.data();
    int64_t stride = ss.width, baseX = 0, baseY = 0;
    if (same) {
        int64_t top = ssy + j0 * sh / h, bottom = ssy + (j1 - 1) * sh / h + 1;
        int64_t left = cols.front(), right = cols.back() + 1;
        snapshot.resize((size_t)((bottom - top) * (right - left)));
        for (int64_t r = top; r < bottom; ++r)
            std::memcpy(snapshot.data() + (r - top) * (right - left), ss.Row((int)r) + left,
                        (size_t)(right - left) * sizeof(COLORREF));
        base = snapshot.data();
        stride = right - left;
        baseX = left;
        baseY = top;
    }
    auto build = [&](int64_t srow, COLORREF* out) {
        const COLORREF* s = base + (srow - baseY) * stride - baseX;
        if (fillRuns) {
            for (const auto& [len, col] : runs) {
                qvFillPixels(out, (size_t)len, s[col]);
                out += len;
            }
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = s[cols[(size_t)i]];
        }
    };
    buf.resize((size_t)n);
    int64_t lastRow = -1;
    const COLORREF* lastOut = nullptr;
    for (int64_t j = j0; j < j1; ++j) {
        int64_t srow = ssy + j * sh / h;
        COLORREF* d = ds.Row((int)(dy + j)) + (dx + i0);
        if constexpr (kCopy) {
            // Copies go straight to the destination; a repeated source row copies the row
            // made just before.
            if (srow == lastRow)
                std::memcpy(d, lastOut, (size_t)n * sizeof(COLORREF));
            else
                build(srow, d);
            lastOut = d;
        } else {
            if (srow != lastRow)
                build(srow, buf.data());
            op(buf.data(), d, n);
        }
        lastRow = srow;
    }
    return TRUE;
}

void CopyRun(const COLORREF* s, COLORREF* d, int n) {
    std::memmove(d, s, (size_t)n * sizeof(COLORREF));
}

#if defined(__x86_64__)
// The same arithmetic as below on sixteen channels at a time.
__attribute__((target("avx2"))) inline __m256i Mix16(__m256i sv, __m256i dv, __m256i va,
                                                     __m256i vna) {
    const __m256i t =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sv, va), _mm256_mullo_epi16(dv, vna)),
                         _mm256_set1_epi16(127));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(t, _mm256_set1_epi16(1)), _mm256_srli_epi16(t, 8)), 8);
}

// Eight pixels at a time; returns how many pixels it blended.
__attribute__((target("avx2"))) int BlendRunAvx2(const COLORREF* s, COLORREF* d, int n,
                                                 uint32_t a) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i va = _mm256_set1_epi16((short)a), vna = _mm256_set1_epi16((short)(255 - a));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // Unpacking and packing both work within 128-bit lanes, so the pixel order survives.
        __m256i lo = Mix16(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), va, vna);
        __m256i hi = Mix16(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), va, vna);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

// qvBlend over a run, four pixels at a time where SSE2 is there: channels widen to 16 bits,
// where src * a + dst * (255 - a) + 127 <= 65152 cannot overflow.
void BlendRun(const COLORREF* s, COLORREF* d, int n, uint32_t a) {
    int i = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        i = BlendRunAvx2(s, d, n, a);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i va = _mm_set1_epi16((short)a), vna = _mm_set1_epi16((short)(255 - a));
    auto mix = [&](__m128i sv, __m128i dv) {
        __m128i t =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sv, va), _mm_mullo_epi16(dv, vna)), bias);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i lo = mix(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        __m128i hi = mix(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i)
        d[i] = qvBlend(s[i], d[i], a);
}

// Marks one pen position: a single pixel, or a square as wide as the pen.
inline void Stamp(const QVCanvas& cv, int64_t x, int64_t y, int width, COLORREF c) {
    if (width == 1) {
        if (x >= cv.clip.left && x < cv.clip.right && y >= cv.clip.top && y < cv.clip.bottom)
            cv.surface->Row((int)y)[x] = c;
        return;
    }
    int64_t l = x - (width - 1) / 2, t = y - (width - 1) / 2;
    RECT r;
    if (qvClipRect(l, t, l + width, t + width, cv.clip, r))
        qvFillSurface(*cv.surface, r, c);
}

// Pixel i of the line (0 <= i < n, n the longer side) lies at i steps along the longer axis and
// round(i * shorter / n) (halves away from the start) along the other; the end point is left out.
// PS_DOT marks the even steps; in OPAQUE mode the odd ones take the background colour.
void DrawLine(const QVCanvas& cv, const QVDCObject& dc, int64_t x0, int64_t y0, int64_t x1,
              int64_t y1) {
    const QVPenData& pen = *dc.pen;
    if (pen.style == PS_NULL)
        return;
    int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1, ady = y1 > y0 ? y1 - y0 : y0 - y1;
    int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    bool xMajor = adx >= ady;
    int64_t n = xMajor ? adx : ady, minorLen = xMajor ? ady : adx;
    if (n == 0)
        return;
    int64_t m0 = xMajor ? x0 : y0, c0 = xMajor ? y0 : x0;
    int ms = xMajor ? sx : sy, cs = xMajor ? sy : sx;
    int64_t lo = xMajor ? cv.clip.left : cv.clip.top, hi = xMajor ? cv.clip.right : cv.clip.bottom;
    int half = (pen.width - 1) / 2;
    // Steps whose stamp can reach the clip along the longer axis.
    int64_t a = lo - pen.width + half + 1, b = hi + half - 1;
    int64_t i0 = ms > 0 ? a - m0 : m0 - b, i1 = ms > 0 ? b - m0 : m0 - a;
    i0 = std::max<int64_t>(i0, 0);
    i1 = std::min<int64_t>(i1, n - 1);
    if (i0 > i1)
        return;
    const int64_t twoN = 2 * n;
    __int128 num = (__int128)2 * i0 * minorLen + n;
    int64_t q = (int64_t)(num / twoN), r = (int64_t)(num % twoN);
    bool dotted = pen.style == PS_DOT, opaque = dc.bkMode == OPAQUE;
    for (int64_t i = i0; i <= i1; ++i) {
        int64_t major = m0 + ms * i, minor = c0 + cs * q;
        bool on = !dotted || (i & 1) == 0;
        if (on || opaque) {
            COLORREF c = on ? pen.color : dc.bkColor;
            if (xMajor)
                Stamp(cv, major, minor, pen.width, c);
            else
                Stamp(cv, minor, major, pen.width, c);
        }
        r += 2 * minorLen;
        if (r >= twoN) {
            r -= twoN;
            ++q;
        }
    }
}

} // namespace

void qvFillLogicalRect(QVDCObject* dc, const RECT& rc, COLORREF c) {
    QVCanvas cv;
    RECT r;
    if (qvCanvas(dc, cv) &&
        qvClipRect((int64_t)rc.left + cv.ox, (int64_t)rc.top + cv.oy, (int64_t)rc.right + cv.ox,
                   (int64_t)rc.bottom + cv.oy, cv.clip, r))
        qvFillSurface(*cv.surface, r, c);
}

int FillRect(HDC hdc, const RECT* rc, HBRUSH brush) {
    QVDCObject* dc = qvDC(hdc);
    QVBrushData* b = qvBrush(brush);
    if (!dc || !b || !rc)
        return 0;
    qvFillLogicalRect(dc, *rc, b->color);
    return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return FALSE;
    int64_t l = std::min(left, right), r = std::max(left, right);
    int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    QVCanvas cv;
    if (l == r || t == b || !qvCanvas(dc, cv))
        return TRUE;
    l += cv.ox;
    r += cv.ox;
    t += cv.oy;
    b += cv.oy;
    const QVPenData& pen = *dc->pen;
    COLORREF fill = dc->brush->color;
    RECT c;
    if (pen.style == PS_NULL) {
        if (qvClipRect(l, t, r, b, cv.clip, c))
            qvFillSurface(*cv.surface, c, fill);
        return TRUE;
    }
    // The outline lies inside the rectangle: a solid pen as a frame as thick as the pen, a
    // dotted one as the four one-pixel edges.
    int64_t inset = pen.style == PS_SOLID ? pen.width : 1;
    if (qvClipRect(l + inset, t + inset, r - inset, b - inset, cv.clip, c))
        qvFillSurface(*cv.surface, c, fill);
    if (pen.style == PS_SOLID) {
        int64_t w = std::min<int64_t>(pen.width, std::max(r - l, b - t));
        const int64_t frame[4][4] = {
            {l, t, r, t + w}, {l, b - w, r, b}, {l, t + w, l + w, b - w}, {r - w, t + w, r, b - w}};
        for (const auto& f : frame)
            if (qvClipRect(f[0], f[1], f[2], f[3], cv.clip, c))
                qvFillSurface(*cv.surface, c, pen.color);
        return TRUE;
    }
    DrawLine(cv, *dc, l, t, r - 1, t);
    DrawLine(cv, *dc, r - 1, t, r - 1, b - 1);
    DrawLine(cv, *dc, r - 1, b - 1, l, b - 1);
    DrawLine(cv, *dc, l, b - 1, l, t);
    return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return FALSE;
    if (old)
        *old = dc->pos;
    dc->pos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return FALSE;
    QVCanvas cv;
    if (qvCanvas(dc, cv))
        DrawLine(cv, *dc, (int64_t)dc->pos.x + cv.ox, (int64_t)dc->pos.y + cv.oy,
                 (int64_t)x + cv.ox, (int64_t)y + cv.oy);
    dc->pos = POINT{x, y};
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
    if (rop != SRCCOPY)
        return FALSE;
    return Transfer<true>(dst, x, y, w, h, src, sx, sy, w, h, CopyRun);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (rop != SRCCOPY)
        return FALSE;
    return Transfer<true>(dst, x, y, w, h, src, sx, sy, sw, sh, CopyRun);
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
    if (blend.BlendOp != AC_SRC_OVER || blend.AlphaFormat != 0)
        return FALSE;
    const uint32_t a = blend.SourceConstantAlpha;
    if (a == 255)
        return Transfer<true>(dst, x, y, w, h, src, sx, sy, sw, sh, CopyRun);
    if (a == 0)
        return Transfer<false>(dst, x, y, w, h, src, sx, sy, sw, sh,
                               [](const COLORREF*, COLORREF*, int) {});
    return Transfer<false>(dst, x, y, w, h, src, sx, sy, sw, sh,
                           [a](const COLORREF* s, COLORREF* d, int n) { BlendRun(s, d, n, a); });
}
