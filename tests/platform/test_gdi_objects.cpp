/*
 * Exercises the handle-level GDI layer and its C++ wrappers: memory DCs and their selected bitmap,
 * pens, brushes and fonts, DCs drawing onto a QVSurface through an origin and clip, and bitmaps
 * built from a pixel array. A DC and the objects selected into it share state. SelectObject hands
 * back the previous object, DeleteObject on a selected bitmap takes effect only when the DC lets
 * go, and DeleteDC leaves objects to their creator. qvBitmapSurface exposes a bitmap's pixel rows,
 * so drawing results are read directly. The wrapper tests pin down which wrapper owns a handle and
 * deletes it.
 */
#include "gdi_fixture.h"
#include "gdi_internal.h"

#include <gtest/gtest.h>

TEST(GdiObjects, MemoryDCStartsWithOnePixelAndDrawsOnTheSelectedBitmap) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(SetPixel(dc, 0, 0, RGB(1, 2, 3)), CLR_INVALID);
    // A fresh memory DC draws on a 1 x 1 default bitmap: (0, 0) is writable, while (1, 0) lies
    // outside it.
    EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);

    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 3);
    ASSERT_NE(bmp, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    // SelectObject returns the previously selected bitmap, here the 1-pixel default, which
    // GetObject confirms is one pixel wide.
    ASSERT_NE(old, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObject(old, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 1);

    EXPECT_EQ(SetPixel(dc, 3, 2, RGB(10, 20, 30)), RGB(10, 20, 30));
    // Row(2)[3] is y = 2, x = 3, the pixel just set through the DC.
    EXPECT_EQ(qvBitmapSurface(bmp)->Row(2)[3], RGB(10, 20, 30));
    // HORZRES follows the selected bitmap's width, while LOGPIXELSY reports 96.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);

    EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), (int)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 3);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // 32 bits per pixel over 4 pixels gives 16 bytes per row.
    EXPECT_EQ(bm.bmWidthBytes, 16);
    // A buffer one byte short of a BITMAP is refused with 0.
    EXPECT_EQ(GetObject(bmp, sizeof bm - 1, &bm), 0);

    // Putting the default back returns the 4 x 3 bitmap, which is then free to delete.
    EXPECT_EQ(SelectObject(dc, old), (HGDIOBJ)bmp);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiObjects, BadSizesAndHandlesGiveTheFailureValue) {
    HDC dc = CreateCompatibleDC(nullptr);
    // Zero or negative sizes, a 2^20 x 2^20 request and a null DC all give a null bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 10), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 10, -1), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 10, 10), nullptr);
    // Style 77 is not a pen style, and a null LOGFONT cannot make a font.
    EXPECT_EQ(CreatePen(77, 1, 0), nullptr);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

    // Pointer values that no create call in this test returned; every call must reject them.
    auto* bogusDC = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000));
    auto* bogusObj = reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x2000));
    EXPECT_EQ(CreateCompatibleDC(bogusDC), nullptr);
    EXPECT_FALSE(DeleteDC(bogusDC));
    EXPECT_FALSE(DeleteObject(bogusObj));
    EXPECT_EQ(SelectObject(dc, bogusObj), nullptr);
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(SelectObject(bogusDC, brush), nullptr);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetPixel(bogusDC, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    // An unknown background mode returns 0.
    EXPECT_EQ(SetBkMode(dc, 42), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    EXPECT_EQ(qvBitmapSurface(nullptr), nullptr);
    // A DC handle is not an object handle, and the other way round.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(pen)));
    EXPECT_EQ(GetObject(pen, sizeof(BITMAP), nullptr), 0);
    EXPECT_TRUE(DeleteObject(pen));
    // A second delete of the same handle fails, for objects and DCs alike.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiObjects, DeletingASelectedObjectTakesEffectWhenTheDCLetsGo) {
    HDC a = CreateCompatibleDC(nullptr);
    HDC b = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(a, 2, 2);
    HGDIOBJ oldA = SelectObject(a, bmp);
    // A bitmap draws for one DC at a time.
    EXPECT_EQ(SelectObject(b, bmp), nullptr);

    // Deleting a selected bitmap succeeds at once: its handle no longer resolves, and it cannot be
    // selected elsewhere.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(qvBitmapSurface(bmp), nullptr);
    EXPECT_EQ(SelectObject(b, bmp), nullptr);
    // The DC keeps drawing on it until it lets go; then the bitmap is gone.
    EXPECT_EQ(SetPixel(a, 1, 1, RGB(9, 9, 9)), RGB(9, 9, 9));
    // Selecting the default back returns null, because the previous bitmap went away at that
    // moment.
    EXPECT_EQ(SelectObject(a, oldA), nullptr);

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // The pen goes into both DCs; after the pen and DC a are deleted, b still draws with it.
    SelectObject(a, pen);
    SelectObject(b, pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_TRUE(LineTo(b, 1, 0));
    EXPECT_TRUE(DeleteDC(b));
}

TEST(GdiObjects, DeleteDCLeavesTheSelectedObjectsToTheirOwner) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 3, 3);
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    // The DC still holds the bitmap and brush when deleted. The bitmap survives and can be
    // selected elsewhere, and both objects still need their own DeleteObject.
    SelectObject(dc, bmp);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_NE(qvBitmapSurface(bmp), nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(other, bmp), nullptr);
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, SurfaceDCDrawsInWindowCoordinatesInsideItsClip) {
    QVSurface surface;
    surface.Resize(20, 10);
    // Window origin (5, 2) and clip (5, 2)-(9, 6) in surface pixels: window (0, 0) maps to surface
    // (5, 2), and only a 4 x 4 block may change.
    HDC dc = qvCreateSurfaceDC(&surface, POINT{5, 2}, RECT{5, 2, 9, 6});
    ASSERT_NE(dc, nullptr);
    RECT all{-100, -100, 100, 100};
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    // An oversized fill is cut to the clip, so exactly 4 x 4 = 16 surface pixels turn green.
    EXPECT_EQ(FillRect(dc, &all, brush), 1);
    int filled = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            if (surface.Row(y)[x] == RGB(0, 255, 0)) {
                ++filled;
                EXPECT_TRUE(x >= 5 && x < 9 && y >= 2 && y < 6) << x << "," << y;
            }
    EXPECT_EQ(filled, 16);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
    // Window x = 4 is surface x = 9, just past the clip's right edge.
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    // A window DC draws on its window, never on a bitmap.
    HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bmp), nullptr);

    // A clip reaching outside the surface is cut to it.
    HDC wide = qvCreateSurfaceDC(&surface, POINT{-3, -3}, RECT{-50, -50, 500, 500});
    EXPECT_EQ(FillRect(wide, &all, brush), 1);
    // With origin (-3, -3) and the clip cut to 20 x 10, the fill reaches the last surface pixel
    // (19, 9).
    EXPECT_EQ(surface.Row(9)[19], RGB(0, 255, 0));
    // A null surface gives no DC.
    EXPECT_EQ(qvCreateSurfaceDC(nullptr, POINT{0, 0}, RECT{0, 0, 1, 1}), nullptr);
    DeleteDC(wide);
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(brush);
}

TEST(GdiObjects, AnEmptySurfaceTakesEveryCallHarmlessly) {
    QVSurface empty;
    // The surface was never resized, so the DC has no pixels to draw on.
    HDC dc = qvCreateSurfaceDC(&empty, POINT{0, 0}, RECT{0, 0, 100, 100});
    PixelCanvas src(4, 4);
    RECT rc{0, 0, 10, 10};
    HBRUSH brush = CreateSolidBrush(0);
    // Every call reports success; reads give CLR_INVALID, and the blit back into src leaves its 16
    // pixels black.
    EXPECT_EQ(FillRect(dc, &rc, brush), 1);
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_TRUE(LineTo(dc, 50, 50));
    EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(src.dc, 0, 0, 4, 4, dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 9, 9, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_GT(DrawTextW(dc, L"text", -1, &rc, DT_WORDBREAK), 0);
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(src.Count(RGB(0, 0, 0)), 16);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(GdiObjects, BitmapFromPixelsIsAPicture) {
    const COLORREF px[6] = {1, 2, 3, 4, 5, 0xFF000006};
    HBITMAP bmp = qvCreateBitmapFromPixels(3, 2, px);
    ASSERT_NE(bmp, nullptr);
    BITMAP bm{};
    GetObject(bmp, sizeof bm, &bm);
    // A bitmap made from pixels reports 24 bits per pixel, unlike the 32 of a compatible bitmap.
    EXPECT_EQ(bm.bmBitsPixel, 24);
    // Row(1)[2] is entry 1 * 3 + 2 = 5; its top byte is expected to be dropped, so it reads back
    // as 6.
    EXPECT_EQ(qvBitmapSurface(bmp)->Row(1)[2], 6u);
    // A zero width or a null pixel array gives no bitmap.
    EXPECT_EQ(qvCreateBitmapFromPixels(0, 2, px), nullptr);
    EXPECT_EQ(qvCreateBitmapFromPixels(3, 2, nullptr), nullptr);
    DeleteObject(bmp);
}

TEST(GdiWrappers, FromHandleGivesOneLayerOwnedWrapperThatEmptiesWhenTheDCDies) {
    HDC h = CreateCompatibleDC(nullptr);
    CDC* w = CDC::FromHandle(h);
    ASSERT_NE(w, nullptr);
    // FromHandle returns the same wrapper each time for one handle, and null for a null handle.
    EXPECT_EQ(CDC::FromHandle(h), w);
    EXPECT_EQ(w->GetSafeHdc(), h);
    EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
    EXPECT_TRUE(DeleteDC(h));
    // The stale wrapper stays a valid object, with no handle.
    EXPECT_EQ(w->GetSafeHdc(), nullptr);
    // Drawing through the emptied wrapper fails rather than reaching the deleted DC.
    EXPECT_FALSE(w->LineTo(1, 1));
}

TEST(GdiWrappers, OwnersDeleteWhatTheyCreatedOrAttached) {
    QVSurface surface;
    surface.Resize(4, 4);
    HDC h = qvCreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 4, 4});
    {
        CDC paint;
        // Attach takes ownership once; a second Attach on a CDC that already holds a handle fails.
        EXPECT_TRUE(paint.Attach(h));
        EXPECT_FALSE(paint.Attach(h));
        paint.FillSolidRect(0, 0, 2, 2, RGB(5, 5, 5));
    }
    // The CDC destructor deleted the attached DC, so this delete fails, while the drawing stayed
    // on the surface.
    EXPECT_FALSE(DeleteDC(h));
    EXPECT_EQ(surface.Row(1)[1], RGB(5, 5, 5));

    HDC kept;
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // Detach hands the handle back, so the destructor leaves it alone and the caller must
        // delete it.
        kept = dc.Detach();
    }
    EXPECT_TRUE(DeleteDC(kept));

    HPEN pen;
    {
        CPen p(PS_DOT, 1, RGB(1, 2, 3));
        // The pen converts to its handle; CreatePen on a CPen that already holds one fails.
        pen = p;
        EXPECT_NE(pen, nullptr);
        EXPECT_FALSE(p.CreatePen(PS_SOLID, 1, 0));
    }
    // The CPen destructor already deleted the pen, so this delete fails.
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(GdiWrappers, SelectObjectReturnsTheWrapperOfThePreviousObject) {
    PixelCanvas c(8, 8);
    CBitmap other;
    other.CreateCompatibleBitmap(&c.dc, 2, 2);
    // SelectObject on a wrapper returns the FromHandle wrapper of the displaced object, here the
    // canvas's own bitmap.
    CBitmap* prev = c.dc.SelectObject(&other);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->GetSafeHandle(), c.bitmap.GetSafeHandle());
    EXPECT_EQ(prev, CBitmap::FromHandle(c.bitmap));
    EXPECT_EQ(c.dc.SelectObject(prev), CBitmap::FromHandle(other));

    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* defaultPen = c.dc.SelectObject(&red);
    ASSERT_NE(defaultPen, nullptr);
    // The CGdiObject overload takes any wrapper and returns the red pen it displaced.
    CGdiObject* back = c.dc.SelectObject(static_cast<CGdiObject*>(defaultPen));
    EXPECT_EQ(back->GetSafeHandle(), red.GetSafeHandle());
    // A null object, or a CBitmap without a handle, selects nothing and returns null.
    EXPECT_EQ(c.dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);

    CBitmap empty;
    EXPECT_EQ(c.dc.SelectObject(&empty), nullptr);
    // GetBitmapDimension is expected to report the 2 x 2 size given at creation.
    EXPECT_EQ(other.GetBitmapDimension(), CSize(2, 2));
}
