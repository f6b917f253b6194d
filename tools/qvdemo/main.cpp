// Draws a page of everything the drawing layer does and writes it as a PNG, so a person can see
// that text, pictures, blending and image lists come out right:  qvdemo [OUT.png]

#include "qvplatform/gdi.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A negative height asks for that character height in pixels; copying at most LF_FACESIZE - 1
// characters keeps the zeroed last slot as the terminator.
LOGFONTW Font(const wchar_t* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// An off-screen picture with its own DC.
struct Picture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    // The DC and bitmap match like, and the bitmap stays selected so drawing into dc lands in it.
    Picture(CDC* like, int w, int h, COLORREF fill) {
        dc.CreateCompatibleDC(like);
        bitmap.CreateCompatibleBitmap(like, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // The old bitmap is put back before the members are destroyed, so the bitmap is no longer
    // selected when it goes.
    ~Picture() { dc.SelectObject(old); }
};

void DrawTexts(CDC& dc) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(20, 20, 20));
    const LONG heights[] = {-11, -14, -18, -26, -36};
    int y = 10;
    for (LONG h : heights) {
        LOGFONTW lf = Font(L"Arial", h, h == -26 ? FW_BOLD : FW_NORMAL);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        CString line;
        line.Format(L"Arial %d px%s: Quick brown fox, 0123456789", (int)-h,
                    h == -26 ? L" bold" : L"");
        dc.TextOut(10, y, line);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        // The metrics are read while this font is still selected, so each line moves down by its
        // own height plus 2.
        y += tm.tmHeight + 2;
        // The old font is put back before font is destroyed at the end of the pass.
        dc.SelectObject(old);
    }

    LOGFONTW lf = Font(L"Arial", -13);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    CRect box(10, 160, 260, 260);
    CPen frame(PS_SOLID, 1, RGB(90, 90, 90));
    CBrush paper(RGB(255, 250, 230));
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = dc.SelectObject(&paper);
    dc.Rectangle(&box);
    // Text starts 4 pixels inside the frame on every side.
    box.DeflateRect(4, 4);
    dc.DrawText(CString(L"Wrapped text: each row shows the keys of one part of the face over "
                        L"a shared time axis; overlong_words_like_this_one_are_broken."),
                box, DT_WORDBREAK);

    CRect centred(270, 160, 520, 190);
    dc.FillSolidRect(&centred, RGB(59, 89, 162));
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(CString(L"Centred in its box"), centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    CRect cut(270, 200, 380, 220);
    dc.FillSolidRect(&cut, RGB(40, 40, 40));
    dc.DrawText(CString(L"A clip name far too long for its block"), cut,
                DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
    // In opaque mode the background colour fills the box behind the text.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(255, 162, 0));
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(270, 230, CString(L"Opaque background"));
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

void DrawPictures(CDC& dc) {
    // A gradient drawn into its own bitmap, then copied.
    Picture gradient(&dc, 256, 60, 0);
    // Red rises and blue falls across the 256 columns.
    for (int x = 0; x < 256; ++x)
        gradient.dc.FillSolidRect(x, 0, 1, 60, RGB(x, 128, 255 - x));
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = gradient.dc.SelectObject(&white);
    // Six diagonals start 50 pixels apart; the last, from x 250 to 280, runs past the 256-pixel
    // width and is clipped.
    for (int k = 0; k < 6; ++k) {
        gradient.dc.MoveTo(k * 50, 59);
        gradient.dc.LineTo(k * 50 + 30, 0);
    }
    gradient.dc.SelectObject(oldPen);
    dc.BitBlt(10, 280, 256, 60, &gradient.dc, 0, 0, SRCCOPY);

    // A two-pixel background stretched across a whole row, as the rows draw theirs.
    Picture back(&dc, 2, 28, RGB(60, 60, 70));
    // A lighter right column and two dark bottom rows, so the 780-pixel stretch shows how each
    // column and the bottom line spread.
    back.dc.FillSolidRect(1, 0, 1, 28, RGB(90, 90, 105));
    back.dc.FillSolidRect(0, 26, 2, 2, RGB(20, 20, 20));
    dc.StretchBlt(10, 360, 780, 28, &back.dc, 0, 0, 2, 28, SRCCOPY);

    // A translucent band over the gradient and the row, as the overlap shading.
    Picture tint(&dc, 200, 130, RGB(153, 0, 0));
    // A constant alpha of 100 of 255 (about 39%) with no per-pixel alpha; the band spans y
    // 270..400, over both the gradient and the row.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 100, 0};
    dc.AlphaBlend(180, 270, 200, 130, &tint.dc, 0, 0, 200, 130, bf);

    // Shapes: outlined rectangles and a dotted play line.
    CPen green(PS_SOLID, 3, RGB(0, 140, 60));
    CBrush yellow(RGB(250, 220, 80));
    oldPen = dc.SelectObject(&green);
    CBrush* oldBrush = dc.SelectObject(&yellow);
    dc.Rectangle(420, 280, 520, 340);
    dc.SelectObject(oldBrush);
    CPen dot(PS_DOT, 1, RGB(255, 162, 0));
    dc.SelectObject(&dot);
    // Transparent mode keeps the gaps of the dotted pen unfilled.
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(600, 270);
    dc.LineTo(600, 400);
    dc.MoveTo(530, 300);
    dc.LineTo(780, 300);
    dc.SelectObject(oldPen);

    // An image list of key marks on white, drawn with white transparent over the row.
    Picture strip(&dc, 3 * 11, 11, RGB(255, 255, 255));
    const COLORREF colours[3] = {RGB(220, 40, 40), RGB(40, 160, 60), RGB(40, 80, 220)};
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < 11; ++y) {
            // half is the distance from the middle row, so widths run 1, 3, ..., 11, ..., 1 and
            // each 11-pixel cell holds a diamond.
            int half = y <= 5 ? y : 10 - y;
            strip.dc.FillSolidRect(k * 11 + 5 - half, y, 2 * half + 1, 1, colours[k]);
        }
    CImageList keys;
    keys.Create(11, 11, ILC_COLOR24 | ILC_MASK, 3, 4);
    // The bitmap is taken out of its DC while the image list copies it, then put back so the
    // destructor's restore works as for the other pictures.
    strip.dc.SelectObject(strip.old);
    // White becomes the mask colour, so with ILD_TRANSPARENT only the diamonds are drawn.
    keys.Add(&strip.bitmap, RGB(255, 255, 255));
    strip.dc.SelectObject(&strip.bitmap);
    // 24 marks cycle through the three images every 32 pixels, on the stretched row at y 360..388.
    for (int i = 0; i < 24; ++i)
        keys.Draw(&dc, i % 3, CPoint(20 + i * 32, 368), ILD_TRANSPARENT);
}

} // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "qvdemo.png";
    CDC page;
    CBitmap bitmap;
    // The memory DC is made compatible with the screen, since no other DC is given.
    if (!page.CreateCompatibleDC(nullptr) || !bitmap.CreateCompatibleBitmap(&page, kWidth, kHeight))
        return 1;
    CBitmap* old = page.SelectObject(&bitmap);
    page.FillSolidRect(0, 0, kWidth, kHeight, RGB(236, 236, 236));
    DrawTexts(page);
    DrawPictures(page);
    // The page is saved while its bitmap is still selected in the DC.
    BOOL ok = qvSaveDCPng(page, CString::FromUtf8(out));
    page.SelectObject(old);
    if (!ok) {
        std::fprintf(stderr, "could not write %s\n", out);
        return 1;
    }
    std::printf("wrote %s\n", out);
    return 0;
}
