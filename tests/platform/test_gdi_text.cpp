/*
 * Tests text output through the DC: fonts made from a LOGFONT, face resolution, metrics derived
 * from the logical height, DrawText layout (clipping, alignment, word breaking, line breaks,
 * ellipsis and prefixes), opaque backgrounds and argument checks. TextCanvas selects a font into a
 * black canvas with white, transparent text, so any non-black pixel is ink, and Ink gives its
 * bounding box for position checks. Expected numbers come from the Liberation Sans metrics that
 * Arial resolves to. The last test runs in a child process with an empty fontconfig setup.
 */
#include "gdi_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The face name is copied to at most LF_FACESIZE - 1 characters, and the value-initialised struct
// supplies the terminator.
LOGFONTW Logfont(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Font, text colour and transparent mode are set once in the constructor, so every draw on dc uses
// them unless a test selects something else.
struct TextCanvas : PixelCanvas {
    CFont font;
    TextCanvas(int w, int h, const wchar_t* face = L"Arial", LONG height = -16,
               LONG weight = FW_NORMAL)
        : PixelCanvas(w, h, kBlack) {
        LOGFONTW lf = Logfont(face, height, weight);
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        dc.SetTextColor(kWhite);
        dc.SetBkMode(TRANSPARENT);
    }
    TEXTMETRICW Metrics() {
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        return tm;
    }
    // Bounding box of every pixel that is no longer black.
    CRect Ink() const {
        // The box starts inverted, so with no ink the result has left > right and top > bottom.
        CRect r(width, height, -1, -1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) != kBlack) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

// Compares only the sizes that shape layout and leaves weight and the other fields aside.
bool SameMetrics(const TEXTMETRICW& a, const TEXTMETRICW& b) {
    return a.tmHeight == b.tmHeight && a.tmAscent == b.tmAscent && a.tmDescent == b.tmDescent &&
           a.tmAveCharWidth == b.tmAveCharWidth && a.tmMaxCharWidth == b.tmMaxCharWidth;
}

} // namespace

TEST(GdiText, ArialResolvesToItsMetricCompatibleFace) {
    TextCanvas arial(10, 10, L"Arial"), liberation(10, 10, L"Liberation Sans"),
        plain(10, 10, L"DejaVu Sans");
    EXPECT_TRUE(SameMetrics(arial.Metrics(), liberation.Metrics()));
    // Arial and Liberation Sans must measure alike, while a different face must not.
    EXPECT_EQ(arial.dc.GetTextExtent(L"Timeline 42"), liberation.dc.GetTextExtent(L"Timeline 42"));
    EXPECT_NE(arial.dc.GetTextExtent(L"Timeline 42"), plain.dc.GetTextExtent(L"Timeline 42"));
}

TEST(GdiText, MetricsFollowTheLogicalHeight) {
    TextCanvas em(10, 10, L"Arial", -16);
    TEXTMETRICW tm = em.Metrics();
    // Liberation Sans: ascent 1854, descent 434 of 2048 units; average width 1176 units.
    EXPECT_EQ(tm.tmAscent, 14);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmHeight, 17);
    EXPECT_EQ(tm.tmInternalLeading, 1);
    EXPECT_EQ(tm.tmAveCharWidth, 9);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    // The extent's height is the full cell, 17, not the em size.
    EXPECT_EQ(em.dc.GetTextExtent(L"xxxx").cy, 17);

    // A positive height is the cell height (within the rounding of ascent and descent).
    for (LONG cell = 8; cell <= 40; ++cell) {
        TextCanvas c(1, 1, L"Arial", cell);
        EXPECT_NEAR(c.Metrics().tmHeight, cell, 1) << cell;
    }

    // Eight points at 96 pixels per inch are 11 pixels.
    CFont point;
    // 80 is tenths of a point: 8 pt * 96 / 72 = 10.67, rounded to 11.
    ASSERT_TRUE(point.CreatePointFont(80, L"Arial", &em.dc));
    em.dc.SelectObject(&point);
    TextCanvas eleven(10, 10, L"Arial", -11);
    EXPECT_TRUE(SameMetrics(em.Metrics(), eleven.Metrics()));
    // The canvas font is put back, so em again has its -16 font for the bold comparison.
    em.dc.SelectObject(&em.font);

    TextCanvas bold(10, 10, L"Arial", -16, FW_BOLD);
    EXPECT_EQ(bold.Metrics().tmWeight, FW_BOLD);
    EXPECT_GT(bold.dc.GetTextExtent(L"Timeline").cx, em.dc.GetTextExtent(L"Timeline").cx);

    // An empty face with height 0 still gives a usable default size.
    TextCanvas deflt(10, 10, L"", 0);
    EXPECT_GT(deflt.Metrics().tmHeight, 10);
    // A DC starts with a plain font of its own.
    PixelCanvas bare(4, 4);
    TEXTMETRICW btm{};
    ASSERT_TRUE(bare.dc.GetTextMetrics(&btm));
    EXPECT_GT(btm.tmHeight, 8);
    EXPECT_GT(btm.tmAveCharWidth, 2);
    // Even the most negative height yields a positive cell height.
    TextCanvas huge(10, 10, L"Arial", INT32_MIN);
    EXPECT_GT(huge.Metrics().tmHeight, 0);
}

TEST(GdiText, TransparentTextInksOnlyInsideTheRectangleUnlessNoClip) {
    TextCanvas c(120, 40);
    CRect rc(10, 5, 40, 30);
    int h = c.dc.DrawText(CString(L"Wide text that overflows"), rc, DT_SINGLELINE | DT_NOPREFIX);
    // DrawText returns the height of the one line drawn.
    EXPECT_EQ(h, c.Metrics().tmHeight);
    CRect ink = c.Ink();
    // Ink stays within the rectangle's x range of 10 to 40 and below its top, yet spans more than
    // 20 pixels.
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 40);
    EXPECT_GE(ink.top, 5);
    EXPECT_GT(ink.Width(), 20);

    TextCanvas n(120, 40);
    n.dc.DrawText(CString(L"Wide text that overflows"), rc, DT_SINGLELINE | DT_NOCLIP);
    // With DT_NOCLIP the same text runs past x = 60.
    EXPECT_GT(n.Ink().right, 60);
}

TEST(GdiText, AlignmentPlacesTheLineInTheRectangle) {
    struct Case {
        UINT format;
        int left, right, top, bottom; // expected ink bounds, within 3 pixels
    };
    TextCanvas probe(10, 10);
    const CSize ext = probe.dc.GetTextExtent(L"HH");
    const int asc = probe.Metrics().tmAscent;
    const int capTop = asc - 12; // cap height of Liberation Sans at 16 px is about 11.5
    // Expected bounds per format: DT_RIGHT ends at the 100-pixel edge, DT_CENTER straddles x = 50,
    // DT_BOTTOM moves the line down by 60 - ext.cy, and DT_VCENTER moves it by half that.
    const Case cases[] = {
        {DT_SINGLELINE, 0, ext.cx, capTop, asc},
        {DT_SINGLELINE | DT_RIGHT, 100 - ext.cx, 100, capTop, asc},
        {DT_SINGLELINE | DT_CENTER, 50 - ext.cx / 2, 50 + ext.cx / 2, capTop, asc},
        {DT_SINGLELINE | DT_BOTTOM, 0, ext.cx, 60 - ext.cy + capTop, 60 - ext.cy + asc},
        {DT_SINGLELINE | DT_VCENTER, 0, ext.cx, (60 - ext.cy) / 2 + capTop,
         (60 - ext.cy) / 2 + asc},
    };
    for (const Case& k : cases) {
        TextCanvas c(100, 60);
        CRect rc(0, 0, 100, 60);
        c.dc.DrawText(L"HH", -1, rc, k.format);
        CRect ink = c.Ink();
        EXPECT_NEAR(ink.left, k.left, 3) << k.format;
        EXPECT_NEAR(ink.right, k.right, 3) << k.format;
        EXPECT_NEAR(ink.top, k.top, 2) << k.format;
        // The bottom of "HH" sits on the baseline, so it gets the tightest tolerance.
        EXPECT_NEAR(ink.bottom, k.bottom, 1) << k.format;
    }
}

TEST(GdiText, WordBreakWrapsAtSpacesAndBreaksOverlongWords) {
    TextCanvas c(200, 200);
    const int lineH = c.Metrics().tmHeight;
    const int wordW = c.dc.GetTextExtent(L"alpha beta").cx;

    // Width wordW + 2 holds "alpha beta" but not a third word, so four words wrap into two lines;
    // DT_CALCRECT sizes the rectangle and draws nothing.
    CRect rc(0, 0, wordW + 2, 0);
    int h = c.dc.DrawText(CString(L"alpha beta alpha beta"), rc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * lineH);
    EXPECT_EQ(rc.bottom, 2 * lineH);
    // right shrinks to the widest line, wordW.
    EXPECT_EQ(rc.right, wordW);
    EXPECT_EQ(c.Count(kWhite), 0);

    CRect narrow(0, 0, c.dc.GetTextExtent(L"abc").cx, 0);
    // A word wider than the rectangle is broken inside it: nine letters in the width of three make
    // three lines.
    h = c.dc.DrawText(CString(L"abcdefghi"), narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 3 * lineH);
    EXPECT_LE(narrow.Width(), c.dc.GetTextExtent(L"abc").cx);

    CRect lines(0, 0, 200, 0);
    // CRLF and a lone LF both end a line, giving three lines, while DT_SINGLELINE ignores the
    // newline.
    EXPECT_EQ(c.dc.DrawText(CString(L"one\r\ntwo\nthree"), lines, DT_CALCRECT), 3 * lineH);
    CRect single(0, 0, 200, 0);
    EXPECT_EQ(c.dc.DrawText(CString(L"one\ntwo"), single, DT_CALCRECT | DT_SINGLELINE), lineH);

    // Wrapped lines are drawn one below the other inside the rectangle.
    CRect box(0, 0, wordW + 2, 200);
    c.dc.DrawText(CString(L"alpha beta alpha beta"), box, DT_WORDBREAK);
    CRect ink = c.Ink();
    EXPECT_LE(ink.right, wordW + 2);
    // Drawn for real, the second line puts ink below the first line, and all of it stays within 2
    // * lineH.
    EXPECT_GT(ink.bottom, lineH);
    EXPECT_LE(ink.bottom, 2 * lineH);
}

TEST(GdiText, EllipsisPrefixAndBadArguments) {
    TextCanvas c(200, 40);
    CRect rc(0, 0, 50, 0);
    c.dc.DrawText(CString(L"A rather long clip name"), rc,
                  DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    // With DT_END_ELLIPSIS the computed width stays within 50 pixels, yet it is more than the
    // ellipsis alone.
    EXPECT_LE(rc.Width(), 50);
    EXPECT_GT(rc.Width(), c.dc.GetTextExtent(L"...").cx);

    CRect a(0, 0, 200, 0), b(0, 0, 200, 0), d(0, 0, 200, 0);
    c.dc.DrawText(CString(L"&File"), a, DT_SINGLELINE | DT_CALCRECT);
    c.dc.DrawText(CString(L"&File"), b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    c.dc.DrawText(CString(L"a&&b"), d, DT_SINGLELINE | DT_CALCRECT);
    // A single & is dropped from the measured text, DT_NOPREFIX keeps it, and && stands for one
    // literal &.
    EXPECT_EQ(a.Width(), c.dc.GetTextExtent(L"File").cx);
    EXPECT_EQ(b.Width(), c.dc.GetTextExtent(L"&File").cx);
    EXPECT_EQ(d.Width(), c.dc.GetTextExtent(L"a&b").cx);

    // Null text, a count below -1, a null rectangle or a null DC each make DrawTextW return 0.
    EXPECT_EQ(DrawTextW(c.dc, nullptr, 3, rc, 0), 0);
    EXPECT_EQ(DrawTextW(c.dc, L"abc", -2, rc, 0), 0);
    EXPECT_EQ(DrawTextW(c.dc, L"abc", 3, nullptr, 0), 0);
    EXPECT_EQ(DrawTextW(nullptr, L"abc", 3, rc, 0), 0);
    SIZE size;
    // GetTextExtentPoint32W takes no -1 count, unlike DrawTextW.
    EXPECT_FALSE(GetTextExtentPoint32W(c.dc, L"abc", -1, &size));
    EXPECT_FALSE(TextOutW(c.dc, 0, 0, nullptr, 2));
}

TEST(GdiText, OpaqueModeFillsTheTextBoxWithTheBackground) {
    TextCanvas c(100, 40);
    const COLORREF bk = RGB(0, 0, 200);
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(bk);
    CSize ext = c.dc.GetTextExtent(L"Ab");
    EXPECT_TRUE(c.dc.TextOut(5, 6, L"Ab"));
    // The background box spans exactly ext.cx x ext.cy from (5, 6): its corners are blue and the
    // pixels just outside are still black, while the glyphs add white ink.
    EXPECT_EQ(c.At(5, 6), bk);
    EXPECT_EQ(c.At(5 + ext.cx - 1, 6 + ext.cy - 1), bk);
    EXPECT_EQ(c.At(4, 6), kBlack);
    EXPECT_EQ(c.At(5 + ext.cx, 6), kBlack);
    EXPECT_EQ(c.At(5, 6 + ext.cy), kBlack);
    EXPECT_GT(c.Count(kWhite), 10);
}

TEST(GdiText, WithoutAnyInstalledFontNothingIsDrawnAndMetricsStaySane) {
    // The font system is set up once per process, so the empty configuration is tried in a
    // fresh child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string conf =
        (std::filesystem::temp_directory_path() / "qv_gdi_text_no_fonts.conf").string();
    // An empty fontconfig element configures no font directories.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    // The child exits with 0 only if metrics and extents stay positive and no white pixel was
    // drawn.
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            TextCanvas c(60, 30);
            TEXTMETRICW tm = c.Metrics();
            CRect rc(0, 0, 60, 30);
            c.dc.DrawText(CString(L"Hello world"), rc, DT_WORDBREAK);
            bool sane = tm.tmHeight > 0 && tm.tmAveCharWidth > 0 &&
                        c.dc.GetTextExtent(L"Hello").cx > 0 && c.Count(kWhite) == 0;
            std::exit(sane ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
