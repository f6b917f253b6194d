// Text layout and drawing. Advances are whole pixels (hinted), without kerning, so the width of
// a string is the sum of its characters' widths wherever it is drawn. Glyph coverage is
// anti-aliased and blended onto the surface in the text colour.

#include "gdi_font.h"
#include "gdi_objects.h"

#include <algorithm>
#include <cwchar>

namespace {

// A half-open range [start, end) of indexes into the layout's parallel arrays, with the pixel
// width of that range; when ellipsis is set, the width also covers the three dots drawn after it.
struct Line {
    size_t start = 0;
    size_t end = 0;
    int width = 0;
    bool ellipsis = false;
};

// Reused between calls so that steady drawing does not allocate.
struct Layout {
    // chars, underline and advance are parallel, one entry per character left after prefix
    // handling; lines holds ranges into them.
    std::vector<char32_t> chars;
    std::vector<uint8_t> underline;
    std::vector<int> advance;
    std::vector<Line> lines;
};

// There is one layout per thread, and each Prepare clears it, so its contents last only until the
// next text call on that thread.
Layout& Scratch() {
    thread_local Layout layout;
    return layout;
}

// A count of -1 means the text ends at its first NUL. A count below -1, or a null text with a
// non-zero count, is refused, while a null text with count 0 gives n = 0.
bool TextLength(LPCWSTR text, int count, size_t& n) {
    if (count < -1 || (!text && count != 0))
        return false;
    n = count == -1 ? std::wcslen(text) : (size_t)count;
    return true;
}

int Width(const Layout& l, size_t start, size_t end) {
    int w = 0;
    for (size_t i = start; i < end; ++i)
        w += l.advance[i];
    return w;
}

// Trailing spaces are cut before measuring, so they are neither drawn nor counted; "ab  " becomes
// the range and width of "ab".
void PushLine(Layout& l, size_t start, size_t end) {
    while (end > start && l.chars[end - 1] == U' ')
        --end;
    l.lines.push_back(Line{start, end, Width(l, start, end), false});
}

// Greedy wrap at spaces; a word wider than the line is broken between characters, so every
// line holds at least one character.
void Wrap(Layout& l, size_t start, size_t end, int maxWidth) {
    // Each pass lays out one line from start. A space adds to the width but never forces a break,
    // and it becomes a break point only once a word has begun. The i > start test lets the first
    // character through even when it alone is wider than maxWidth.
    for (;;) {
        int width = 0;
        size_t i = start, space = SIZE_MAX;
        bool word = false;
        for (; i < end; ++i) {
            char32_t c = l.chars[i];
            if (c == U' ') {
                if (word)
                    space = i;
            } else if (i > start && width + l.advance[i] > maxWidth) {
                break;
            } else {
                word = true;
            }
            width += l.advance[i];
        }
        if (i == end) {
            PushLine(l, start, end);
            return;
        }
        // Example with advances of 5 and maxWidth 20 on "ab cd": the space at 2 is recorded and d
        // would reach 25, so "ab" is pushed and the next line starts at c once the spaces are
        // skipped.
        size_t next = i;
        if (space != SIZE_MAX) {
            PushLine(l, start, space);
            next = space;
        } else {
            PushLine(l, start, i);
        }
        // Spaces after a break start no line, and when only spaces remain no empty line is added.
        while (next < end && l.chars[next] == U' ')
            ++next;
        if (next == end)
            return;
        start = next;
    }
}

void Ellipsize(Layout& l, Line& line, int maxWidth, int dotWidth) {
    if (line.width <= maxWidth)
        return;
    // Characters are kept while they fit in the room left after three dots. With maxWidth 30, dots
    // of 3 and advances of 5, four characters fit in 21, giving width 29; when room is negative
    // none are kept and the width is that of the dots alone.
    int room = maxWidth - 3 * dotWidth, w = 0;
    size_t end = line.start;
    while (end < line.end && w + l.advance[end] <= room)
        w += l.advance[end++];
    line.end = end;
    line.width = w + 3 * dotWidth;
    line.ellipsis = true;
}

// The glyph box is placed at its left bearing from the pen and its top above the baseline, then
// clipped; a glyph without coverage draws nothing.
void BlendGlyph(const QVCanvas& cv, const RECT& clip, const QVGlyph& g, int64_t x, int64_t y,
                COLORREF color) {
    int64_t gx = x + g.left, gy = y - g.top;
    RECT r;
    if (g.coverage.empty() || !qvClipRect(gx, gy, gx + g.width, gy + g.height, clip, r))
        return;
    for (int py = r.top; py < r.bottom; ++py) {
        // cov is offset so that cov[px] reads the glyph column for surface column px.
        const uint8_t* cov = g.coverage.data() + (size_t)(py - gy) * (size_t)g.width - gx;
        COLORREF* row = cv.surface->Row(py);
        for (int px = r.left; px < r.right; ++px) {
            uint8_t a = cov[px];
            // Full coverage stores the text colour directly, zero leaves the pixel alone, and
            // anything else blends.
            if (a == 255)
                row[px] = color;
            else if (a)
                row[px] = qvBlend(color, row[px], a);
        }
    }
}

// Draws one line with its top-left corner at (x, y), in surface coordinates.
void DrawLine(const QVCanvas& cv, const RECT& clip, QVDCObject& dc, QVFontFace& face,
              const Layout& l, const Line& line, int64_t x, int64_t y) {
    const TEXTMETRICW& tm = face.Metrics();
    RECT r;
    // The opaque background spans line.width, which includes the ellipsis, and the full tmHeight
    // from the line's top.
    if (dc.bkMode == OPAQUE && qvClipRect(x, y, x + line.width, y + tm.tmHeight, clip, r))
        qvFillSurface(*cv.surface, r, dc.bkColor);
    int64_t baseline = y + tm.tmAscent;
    for (size_t i = line.start; i < line.end; ++i) {
        BlendGlyph(cv, clip, face.Glyph(l.chars[i]), x, baseline, dc.textColor);
        // The underline is one pixel high, one row below the baseline, and as wide as the
        // character's advance.
        if (l.underline[i] && qvClipRect(x, baseline + 1, x + l.advance[i], baseline + 2, clip, r))
            qvFillSurface(*cv.surface, r, dc.textColor);
        x += l.advance[i];
    }
    if (line.ellipsis) {
        const QVGlyph& dot = face.Glyph(U'.');
        // The dots follow the last kept character, spaced by the dot glyph's own advance.
        for (int k = 0; k < 3; ++k, x += dot.advance)
            BlendGlyph(cv, clip, dot, x, baseline, dc.textColor);
    }
}

// Fills the scratch layout with the characters (prefixes resolved) and their advances.
void Prepare(Layout& l, QVFontFace& face, LPCWSTR text, size_t n, bool prefix) {
    l.chars.clear();
    l.underline.clear();
    l.advance.clear();
    l.lines.clear();
    bool mark = false;
    for (size_t i = 0; i < n; ++i) {
        char32_t c = (char32_t)text[i];
        // "&&" gives one literal '&' with no underline; a lone '&' is dropped and underlines the
        // next character, and a final '&' underlines nothing. Each UTF-16 unit becomes one
        // character.
        if (prefix && c == U'&') {
            if (i + 1 < n && text[i + 1] == L'&') {
                ++i;
            } else {
                mark = true;
                continue;
            }
        }
        l.chars.push_back(c);
        l.underline.push_back(mark ? 1 : 0);
        l.advance.push_back(face.Advance(c));
        mark = false;
    }
}

} // namespace

// Returns the height of the laid-out text in pixels, or 0 for a stale DC, a null rect or bad text.
int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rc, UINT format) {
    QVDCObject* dc = qvDC(hdc);
    size_t n = 0;
    if (!dc || !rc || !TextLength(text, count, n))
        return 0;
    QVFontFace& face = qvFontFace(dc->font);
    Layout& l = Scratch();
    Prepare(l, face, text, n, !(format & DT_NOPREFIX));

    // An inverted rect gives a width of 0, which under word breaking puts each character on its
    // own line.
    const int maxWidth = (int)std::clamp<int64_t>((int64_t)rc->right - rc->left, 0, INT32_MAX);
    if (format & DT_SINGLELINE) {
        // With DT_SINGLELINE, newlines stay in the text as ordinary characters.
        PushLine(l, 0, l.chars.size());
    } else {
        size_t start = 0;
        // The pass at i == size ends the last paragraph, so "a\n" gives two lines, the second
        // empty; a '\r' just before a line end is dropped.
        for (size_t i = 0; i <= l.chars.size(); ++i) {
            if (i < l.chars.size() && l.chars[i] != U'\n')
                continue;
            size_t end = i > start && l.chars[i - 1] == U'\r' ? i - 1 : i;
            if (format & DT_WORDBREAK)
                Wrap(l, start, end, maxWidth);
            else
                PushLine(l, start, end);
            start = i + 1;
        }
    }
    int maxLine = 0;
    const int dotWidth = face.Advance(U'.');
    // The ellipsis applies to every line after wrapping, and maxLine is measured afterwards.
    for (Line& line : l.lines) {
        if (format & DT_END_ELLIPSIS)
            Ellipsize(l, line, maxWidth, dotWidth);
        maxLine = std::max(maxLine, line.width);
    }
    const int lineHeight = face.Metrics().tmHeight;
    // For example, three lines of a 16-pixel font give 48.
    const int height = (int)l.lines.size() * lineHeight;
    // DT_CALCRECT only moves right and bottom out from left and top, clamped, and draws nothing.
    if (format & DT_CALCRECT) {
        rc->right = (LONG)std::min<int64_t>((int64_t)rc->left + maxLine, INT32_MAX);
        rc->bottom = (LONG)std::min<int64_t>((int64_t)rc->top + height, INT32_MAX);
        return height;
    }

    QVCanvas cv;
    // When there is nothing to draw, the call still reports the height the text would take.
    if (!face.HasGlyphs() || !qvCanvas(dc, cv))
        return height;
    const int64_t left = (int64_t)rc->left + cv.ox, right = (int64_t)rc->right + cv.ox;
    const int64_t top = (int64_t)rc->top + cv.oy, bottom = (int64_t)rc->bottom + cv.oy;
    RECT clip = cv.clip;
    // Unless DT_NOCLIP is given, drawing is also confined to the rect, and an empty overlap draws
    // nothing.
    if (!(format & DT_NOCLIP) && !qvClipRect(left, top, right, bottom, cv.clip, clip))
        return height;
    int64_t y = top;
    // Vertical alignment applies only to a single line; top 0, bottom 20 and a 16-pixel line
    // centre at y = 2. Multi-line text always starts at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = top + (bottom - top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = bottom - lineHeight;
    }
    for (const Line& line : l.lines) {
        int64_t x = left;
        // Alignment is per line, and a line wider than the rect gets a negative offset and spills
        // past both sides when centred.
        if (format & DT_CENTER)
            x = left + (right - left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = right - line.width;
        DrawLine(cv, clip, *dc, face, l, line, x, y);
        y += lineHeight;
    }
    return height;
}

// (x, y) is the top-left of the line; there are no prefixes and no wrapping, and only the DC's
// clip applies. It returns TRUE even when nothing could be drawn.
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    QVDCObject* dc = qvDC(hdc);
    size_t n = 0;
    if (!dc || !TextLength(text, count, n))
        return FALSE;
    QVFontFace& face = qvFontFace(dc->font);
    QVCanvas cv;
    if (!face.HasGlyphs() || !qvCanvas(dc, cv))
        return TRUE;
    Layout& l = Scratch();
    Prepare(l, face, text, n, false);
    Line line{0, l.chars.size(), Width(l, 0, l.chars.size()), false};
    DrawLine(cv, cv.clip, *dc, face, l, line, (int64_t)x + cv.ox, (int64_t)y + cv.oy);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    QVDCObject* dc = qvDC(hdc);
    size_t n = 0;
    // Unlike the other calls, a count of -1 is refused here. Advances are summed for the
    // characters as given, with no '&' handling, in 64 bits and then clamped.
    if (!dc || !size || count < 0 || !TextLength(text, count, n))
        return FALSE;
    QVFontFace& face = qvFontFace(dc->font);
    int64_t w = 0;
    for (size_t i = 0; i < n; ++i)
        w += face.Advance((char32_t)text[i]);
    size->cx = (LONG)std::min<int64_t>(w, INT32_MAX);
    size->cy = face.Metrics().tmHeight;
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc || !tm)
        return FALSE;
    *tm = qvFontFace(dc->font).Metrics();
    return TRUE;
}
