/*
 * Checks the drawing emulation pixel by pixel. The shapes covered are FillRect and Rectangle with
 * pens and brushes, lines from MoveTo and LineTo with solid, dotted and null pens, and clipping of
 * far-away lines. Copies are made with BitBlt, StretchBlt and AlphaBlend, including overlapping
 * copies within one surface. Pixels are read back through PixelCanvas strings or straight from
 * QVSurface rows. The shared rules are that right and bottom edges and line end points are left
 * out, and that clipping must never shift which pixel a shape or copy touches.
 */
#include "gdi_fixture.h"
#include "gdi_internal.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

namespace {
// A red that none of the canvases are filled with, so each "#" in a row string is a pixel that was
// drawn.
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
} // namespace

TEST(GdiFill, FillRectCoversLeftTopButNotRightBottom) {
    PixelCanvas c(6, 5);
    CBrush brush(kInk);
    CRect rc(1, 1, 4, 3);
    // The rectangle (1, 1, 4, 3) covers columns 1 to 3 and rows 1 to 2.
    c.dc.FillRect(&rc, &brush);
    EXPECT_EQ(c.Row(0, kInk), "......");
    EXPECT_EQ(c.Row(1, kInk), ".###..");
    EXPECT_EQ(c.Row(2, kInk), ".###..");
    EXPECT_EQ(c.Row(3, kInk), "......");

    CRect inverted(4, 4, 1, 1), huge(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    PixelCanvas d(6, 5);
    d.dc.FillRect(&inverted, &brush);
    EXPECT_EQ(d.Count(kInk), 0);
    d.dc.FillRect(&huge, &brush);
    // An inverted rectangle fills nothing, and a huge one is clipped to the 6 x 5 = 30 pixels of
    // the canvas.
    EXPECT_EQ(d.Count(kInk), 30);
    // A null brush or a null rectangle makes FillRect return 0.
    EXPECT_EQ(FillRect(d.dc, &rc, nullptr), 0);
    EXPECT_EQ(FillRect(d.dc, nullptr, brush), 0);
}

TEST(GdiFill, RectangleOutlinesInsideWithThePenAndFillsWithTheBrush) {
    PixelCanvas c(7, 6, kGrey);
    // Default pen black, default brush white.
    EXPECT_TRUE(c.dc.Rectangle(1, 1, 6, 5));
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_EQ(c.Row(0, black), ".......");
    EXPECT_EQ(c.Row(1, black), ".#####.");
    EXPECT_EQ(c.Row(2, black), ".#...#.");
    EXPECT_EQ(c.Row(2, white), "..###..");
    EXPECT_EQ(c.Row(4, black), ".#####.");
    EXPECT_EQ(c.Row(5, black), ".......");

    PixelCanvas n(5, 4, kGrey);
    CPen none(PS_NULL, 1, 0);
    CBrush brush(kInk);
    n.dc.SelectObject(&none);
    n.dc.SelectObject(&brush);
    n.dc.Rectangle(CRect(1, 1, 4, 3));
    // With a null pen the brush covers the full 3 x 2 = 6 pixels, with no outline.
    EXPECT_EQ(n.Count(kInk), 6);
    EXPECT_EQ(n.Row(1, kInk), ".###.");

    PixelCanvas w(8, 8, kGrey);
    CPen thick(PS_SOLID, 2, kInk);
    w.dc.SelectObject(&thick);
    w.dc.Rectangle(1, 1, 7, 7);
    // A 2-pixel pen stays inside the rectangle, so rows 1 and 2 and columns 1, 2, 5 and 6 are
    // inked, and the default white brush fills the middle.
    EXPECT_EQ(w.Row(1, kInk), ".######.");
    EXPECT_EQ(w.Row(2, kInk), ".######.");
    EXPECT_EQ(w.Row(3, kInk), ".##..##.");
    EXPECT_EQ(w.At(3, 3), RGB(255, 255, 255));
}

TEST(GdiLines, EndPointIsLeftOutAndPositionMoves) {
    PixelCanvas c(8, 8);
    CPen pen(PS_SOLID, 1, kInk);
    c.dc.SelectObject(&pen);
    c.dc.MoveTo(2, 1);
    c.dc.LineTo(2, 5);
    // The line from (2, 1) to (2, 5) inks rows 1 to 4 and leaves its end point out.
    EXPECT_EQ(c.Column(2, kInk), ".####...");
    // The next segment starts where the last one ended, so joined segments leave no gap.
    c.dc.LineTo(6, 5);
    EXPECT_EQ(c.Row(5, kInk), "..####..");
    // MoveTo returns the previous position, which LineTo left at (6, 5).
    EXPECT_EQ(c.dc.MoveTo(0, 0), CPoint(6, 5));

    PixelCanvas d(6, 4);
    d.dc.SelectObject(&pen);
    d.dc.MoveTo(0, 0);
    d.dc.LineTo(4, 2);
    // The line from (0, 0) to (4, 2) rises one row per two columns, inking (0,0), (1,1), (2,1) and
    // (3,2), with the end point left out.
    EXPECT_EQ(d.Row(0, kInk), "#.....");
    EXPECT_EQ(d.Row(1, kInk), ".##...");
    EXPECT_EQ(d.Row(2, kInk), "...#..");
    d.dc.MoveTo(5, 3);
    d.dc.LineTo(5, 3);
    // A zero-length line draws nothing, so the pixel keeps the black fill.
    EXPECT_EQ(d.At(5, 3), RGB(0, 0, 0));
}

TEST(GdiLines, DottedPenAlternatesFromTheStartAndNullPenDrawsNothing) {
    PixelCanvas c(3, 10);
    CPen dot(PS_DOT, 1, kInk);
    c.dc.SelectObject(&dot);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(0, 10);
    // The first pixel of a dotted line is on, and the transparent gaps leave the fill untouched,
    // which is why no white appears.
    EXPECT_EQ(c.Column(0, kInk), "#.#.#.#.#.");
    EXPECT_EQ(c.Count(RGB(255, 255, 255)), 0);
    // Opaque mode paints the gaps in the background colour.
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(RGB(255, 255, 255));
    c.dc.MoveTo(1, 9);
    c.dc.LineTo(1, 0);
    // Drawn upward from y = 9, the dots land on 9, 7, 5, 3 and 1 and the gaps on 8, 6, 4 and 2.
    // The end point y = 0 is left out and stays black.
    EXPECT_EQ(c.Column(1, kInk), ".#.#.#.#.#");
    EXPECT_EQ(c.Column(1, RGB(255, 255, 255)), "..#.#.#.#.");

    CPen none(PS_NULL, 1, kInk);
    c.dc.SelectObject(&none);
    c.dc.MoveTo(2, 0);
    c.dc.LineTo(2, 10);
    EXPECT_EQ(c.Column(2, kInk), "..........");
}

TEST(GdiLines, ClippingNeverMovesAPixelAndFarLinesAreCheap) {
    // The same lines drawn on a large surface and, through a window DC, on a small part of
    // it must leave the same pixels there.
    QVSurface big, small;
    big.Resize(400, 400);
    small.Resize(40, 30);
    // The large surface's DC places logical (0, 0) at pixel (200, 200), so small pixel (x, y) must
    // equal big pixel (x + 200, y + 200).
    HDC bigDC = qvCreateSurfaceDC(&big, POINT{200, 200}, RECT{0, 0, 400, 400});
    HDC smallDC = qvCreateSurfaceDC(&small, POINT{0, 0}, RECT{0, 0, 40, 30});
    HPEN pens[2] = {CreatePen(PS_SOLID, 1, kInk), CreatePen(PS_DOT, 3, kInk)};
    // The fixed seed draws the same 200 lines on every run, alternating a solid pen with a 3-wide
    // dotted pen.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-150, 150);
    for (int k = 0; k < 200; ++k) {
        HPEN pen = pens[k % 2];
        SelectObject(bigDC, pen);
        SelectObject(smallDC, pen);
        int x0 = coord(rng), y0 = coord(rng), x1 = coord(rng), y1 = coord(rng);
        MoveToEx(bigDC, x0, y0, nullptr);
        LineTo(bigDC, x1, y1);
        MoveToEx(smallDC, x0, y0, nullptr);
        LineTo(smallDC, x1, y1);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(small.Row(y)[x], big.Row(y + 200)[x + 200]) << x << "," << y;

    PixelCanvas c(5, 5);
    CPen pen(PS_SOLID, 1, kInk);
    c.dc.SelectObject(&pen);
    c.dc.MoveTo(INT_MIN, 2);
    c.dc.LineTo(INT_MAX, 2);
    // Lines from INT_MIN to INT_MAX must still ink the visible pixels, both across row 2 and along
    // the diagonal.
    EXPECT_EQ(c.Row(2, kInk), "#####");
    c.dc.MoveTo(INT_MIN, INT_MIN);
    c.dc.LineTo(INT_MAX, INT_MAX);
    EXPECT_EQ(c.At(3, 3), kInk);
    DeleteDC(bigDC);
    DeleteDC(smallDC);
    DeleteObject(pens[0]);
    DeleteObject(pens[1]);
}

namespace {
// A w x h bitmap whose pixel (x, y) is RGB(x, y, tag).
struct Pattern {
    PixelCanvas c;
    // Each pixel encodes its own coordinates, so a copied pixel shows which source pixel it came
    // from. Sizes stay under 256 so the coordinates fit in the colour bytes.
    Pattern(int w, int h, int tag) : c(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                c.dc.SetPixel(x, y, RGB(x, y, tag));
    }
};
} // namespace

TEST(GdiBlit, BitBltClipsToBothSurfaces) {
    Pattern src(4, 4, 9);
    PixelCanvas dst(6, 6, kGrey);
    // Destination x maps to source x + 1 and destination y to source y - 4. That gives (0, 4) from
    // (1, 0) and (2, 5) from (3, 1), while (3, 5) would read source column 4, past the 4-wide
    // source. Only the 3 x 2 = 6 pixels with a valid source change.
    EXPECT_TRUE(dst.dc.BitBlt(-1, 3, 5, 5, &src.c.dc, 0, -1, SRCCOPY));
    // Destination (0, 4) holds source (1, 0); rows that would read source row -1 stay as they
    // were, and nothing lands outside the destination.
    EXPECT_EQ(dst.At(0, 3), kGrey);
    EXPECT_EQ(dst.At(0, 4), RGB(1, 0, 9));
    EXPECT_EQ(dst.At(2, 5), RGB(3, 1, 9));
    EXPECT_EQ(dst.At(3, 5), kGrey);
    EXPECT_EQ(dst.Count(kGrey), 36 - 6);

    // A negative width fails, while extreme coordinates are clipped and still succeed.
    EXPECT_TRUE(dst.dc.BitBlt(0, 0, -4, 4, &src.c.dc, 0, 0, SRCCOPY) == FALSE);
    EXPECT_TRUE(dst.dc.BitBlt(INT_MIN, INT_MIN, INT_MAX, INT_MAX, &src.c.dc, INT_MAX, 0, SRCCOPY));
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    // A null source fails, and so does this raster operation code.
    EXPECT_FALSE(dst.dc.BitBlt(0, 0, 2, 2, &src.c.dc, 0, 0, 0x00EE0086));
}

TEST(GdiBlit, BitBltWithinOneSurfaceCopiesTheOriginalPixels) {
    Pattern p(5, 5, 1);
    // Overlapping copies in either direction read the pixels as they were before the copy began.
    p.c.dc.BitBlt(1, 1, 4, 4, &p.c.dc, 0, 0, SRCCOPY);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x)
            ASSERT_EQ(p.c.At(x, y), RGB(x - 1, y - 1, 1));
    Pattern q(5, 5, 1);
    q.c.dc.BitBlt(0, 0, 4, 4, &q.c.dc, 1, 1, SRCCOPY);
    EXPECT_EQ(q.c.At(3, 3), RGB(4, 4, 1));
    EXPECT_EQ(q.c.At(0, 0), RGB(1, 1, 1));
}

TEST(GdiBlit, StretchBltTakesSourceColumnFloorOfIndexTimesRatio) {
    Pattern two(2, 1, 5);
    PixelCanvas wide(1000, 3);
    EXPECT_TRUE(wide.dc.StretchBlt(0, 0, 1000, 3, &two.c.dc, 0, 0, 2, 1, SRCCOPY));
    for (int x = 0; x < 1000; ++x)
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(wide.At(x, y), RGB(x < 500 ? 0 : 1, 0, 5)) << x;

    Pattern src(3, 4, 2);
    PixelCanvas dst(7, 2);
    // Destination column x reads source column floor(x * 3 / 7), giving 0, 0, 0, 1, 1, 2, 2 for x
    // = 0 to 6. Rows read floor(y * 4 / 2), giving rows 0 and 2.
    dst.dc.StretchBlt(0, 0, 7, 2, &src.c.dc, 0, 0, 3, 4, SRCCOPY);
    const int cols[7] = {0, 0, 0, 1, 1, 2, 2};
    for (int x = 0; x < 7; ++x) {
        EXPECT_EQ(dst.At(x, 0), RGB(cols[x], 0, 2));
        EXPECT_EQ(dst.At(x, 1), RGB(cols[x], 2, 2));
    }
    // Clipping the destination does not shift the mapping.
    PixelCanvas clipped(4, 1);
    // The destination starts at x = -3, so visible columns 0 to 3 are destination indices 3 to 6
    // and take cols[3] to cols[6].
    clipped.dc.StretchBlt(-3, 0, 7, 1, &src.c.dc, 0, 0, 3, 1, SRCCOPY);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(clipped.At(x, 0), RGB(cols[x + 3], 0, 2));
    // Destination pixels that map outside the source are left alone.
    PixelCanvas part(4, 1, kGrey);
    // Stretching 2 columns from x = 2 onto 4 reads columns 2, 2, 3 and 3. Column 3 is past the
    // 3-wide source, so destination columns 2 and 3 keep the grey.
    part.dc.StretchBlt(0, 0, 4, 1, &src.c.dc, 2, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(part.At(1, 0), RGB(2, 0, 2));
    EXPECT_EQ(part.At(2, 0), kGrey);

    // A negative source width fails, a zero width returns true, and huge sizes must not fail.
    EXPECT_FALSE(dst.dc.StretchBlt(0, 0, 7, 2, &src.c.dc, 0, 0, -3, 4, SRCCOPY));
    EXPECT_TRUE(dst.dc.StretchBlt(0, 0, 7, 2, &src.c.dc, 0, 0, 0, 4, SRCCOPY));
    EXPECT_TRUE(dst.dc.StretchBlt(0, 0, INT_MAX, INT_MAX, &src.c.dc, 0, 0, INT_MAX, 1, SRCCOPY));
}

TEST(GdiBlit, StretchBltWithinOneSurfaceReadsTheOriginal) {
    Pattern p(6, 1, 3);
    // Doubling 3 columns onto 6 in place still reads the original pixels, giving columns 0, 0, 1,
    // 1, 2, 2.
    p.c.dc.StretchBlt(0, 0, 6, 1, &p.c.dc, 0, 0, 3, 1, SRCCOPY);
    const int cols[6] = {0, 0, 1, 1, 2, 2};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(p.c.At(x, 0), RGB(cols[x], 0, 3));
}

// 253 columns: runs of eight, then four, then single pixels all take part.
TEST(GdiBlend, ConstantAlphaRoundsToNearestForEveryValue) {
    // 253 columns is 31 runs of eight, one run of four and one single pixel.
    const int w = 253;
    PixelCanvas src(w, 256), dst(w, 256);
    QVSurface* s = qvBitmapSurface(src.bitmap);
    QVSurface* d = qvBitmapSurface(dst.bitmap);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < w; ++x)
            s->Row(y)[x] = RGB(x, 255 - y, y);
    // The destination is refilled before each alpha value, since each blend overwrites it.
    for (int a = 0; a < 256; ++a) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < w; ++x)
                d->Row(y)[x] = RGB(y, x, 255 - x);
        BLENDFUNCTION bf{AC_SRC_OVER, 0, (BYTE)a, 0};
        ASSERT_TRUE(dst.dc.AlphaBlend(0, 0, w, 256, &src.dc, 0, 0, w, 256, bf));
        // Each channel is source times a plus destination times (255 - a), rounded to nearest by
        // the +127. For example, a = 128, source 255 and destination 0 give (32640 + 127) / 255 =
        // 128.
        auto expect = [a](int sv, int dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < w; ++x) {
                COLORREF got = d->Row(y)[x];
                ASSERT_EQ(GetRValue(got), expect(x, y)) << a;
                ASSERT_EQ(GetGValue(got), expect(255 - y, x)) << a;
                ASSERT_EQ(GetBValue(got), expect(y, 255 - x)) << a;
            }
    }
}

TEST(GdiBlend, BlendStretchesNearestAndRefusesPerPixelAlpha) {
    PixelCanvas one(1, 1, RGB(200, 0, 100));
    PixelCanvas dst(4, 2, RGB(0, 100, 0));
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 30, 0};
    // The 1 x 1 source is stretched over columns 1 to 3 of row 0, with source weight 30 and
    // destination weight 225. Red becomes (6000 + 127) / 255 = 24 and green (22500 + 127) / 255 =
    // 88. Column 0 and row 1 are outside the target and keep their colour.
    EXPECT_TRUE(dst.dc.AlphaBlend(1, 0, 3, 1, &one.dc, 0, 0, 1, 1, bf));
    const COLORREF mixed =
        RGB((200 * 30 + 127) / 255, (100 * 225 + 127) / 255, (100 * 30 + 127) / 255);
    EXPECT_EQ(dst.At(0, 0), RGB(0, 100, 0));
    EXPECT_EQ(dst.At(1, 0), mixed);
    EXPECT_EQ(dst.At(3, 0), mixed);
    EXPECT_EQ(dst.At(3, 1), RGB(0, 100, 0));
    bf.AlphaFormat = AC_SRC_ALPHA;
    // Per-pixel source alpha (AC_SRC_ALPHA) is refused.
    EXPECT_FALSE(dst.dc.AlphaBlend(0, 0, 1, 1, &one.dc, 0, 0, 1, 1, bf));
}
