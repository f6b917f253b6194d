/*
 * Checks the image list against the pixel fixture. Create fixes the image size and flags. Add
 * slices a wide bitmap into consecutive images and returns the index of the first one. Draw copies
 * one image onto a DC, leaving mask-coloured pixels untouched when the list has ILC_MASK or when
 * ILD_TRANSPARENT is passed. The Strip bitmap is the shared source, and each test reads canvas
 * pixels back to see which image, offset and mask rule was applied.
 */
#include "gdi_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A strip of three 3 x 2 images: image k is filled with colour k + 1 except for a white
// top-left pixel.
struct Strip : PixelCanvas {
    // Each image gets its fill first and its white pixel second; in the other order the fill would
    // paint over the pixel the mask checks look for.
    Strip() : PixelCanvas(9, 2) {
        for (int k = 0; k < 3; ++k) {
            FillSolidRect(k);
            dc.SetPixel(k * 3, 0, kWhite);
        }
    }
    // Image k starts at x = 3k, so image 2 covers columns 6 to 8 and gets RGB(3, 0, 0).
    void FillSolidRect(int k) { dc.FillSolidRect(k * 3, 0, 3, 2, RGB(k + 1, 0, 0)); }
};

} // namespace

TEST(GdiImageList, AddCutsTheBitmapIntoImagesAndDrawHonoursTheMask) {
    Strip strip;
    CImageList masked;
    ASSERT_TRUE(masked.Create(3, 2, ILC_COLOR24 | ILC_MASK, 2, 4));
    // The 9-pixel strip yields three 3-pixel images, so the first Add returns 0 and the second
    // continues at 3, growing past the initial capacity of 2.
    EXPECT_EQ(masked.Add(&strip.bitmap, kWhite), 0);
    EXPECT_EQ(masked.Add(&strip.bitmap, kWhite), 3);
    EXPECT_EQ(masked.GetImageCount(), 6);
    int cx = 0, cy = 0;
    EXPECT_TRUE(masked.GetImageSize(&cx, &cy));
    // Packs both sizes into one number: 3 * 10 + 2 = 32.
    EXPECT_EQ(cx * 10 + cy, 32);

    PixelCanvas c(8, 4, kGrey);
    // Image 1 comes from strip columns 3 to 5. Drawn at (1, 1), its white corner lands on (1, 1)
    // and stays grey, RGB(2, 0, 0) covers (2, 1) to (3, 2), and (4, 1) lies past its three
    // columns.
    EXPECT_TRUE(masked.Draw(&c.dc, 1, CPoint(1, 1), ILD_TRANSPARENT));
    EXPECT_EQ(c.At(1, 1), kGrey);
    EXPECT_EQ(c.At(2, 1), RGB(2, 0, 0));
    EXPECT_EQ(c.At(3, 2), RGB(2, 0, 0));
    EXPECT_EQ(c.At(4, 1), kGrey);
    // A masked list is transparent in the normal style too.
    EXPECT_TRUE(masked.Draw(&c.dc, 5, CPoint(4, 1), ILD_NORMAL));
    // Index 5 is image 2 of the second Add, coloured RGB(3, 0, 0); its white corner at (4, 1)
    // leaves the grey there.
    EXPECT_EQ(c.At(4, 1), kGrey);
    EXPECT_EQ(c.At(5, 1), RGB(3, 0, 0));

    // Without ILC_MASK the normal style copies the image whole.
    CImageList plain;
    plain.Create(3, 2, ILC_COLOR24, 2, 4);
    plain.Add(&strip.bitmap, kWhite);
    PixelCanvas p(4, 4, kGrey);
    plain.Draw(&p.dc, 0, CPoint(0, 0), ILD_NORMAL);
    // The white corner is copied as is, since this list has no mask.
    EXPECT_EQ(p.At(0, 0), kWhite);
    // ILD_TRANSPARENT asks for the mask colour whatever the list's flags.
    PixelCanvas q(4, 4, kGrey);
    plain.Draw(&q.dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(q.At(0, 0), kGrey);
    EXPECT_EQ(q.At(1, 0), RGB(1, 0, 0));
}

TEST(GdiImageList, IndexesItDoesNotHoldDrawNothing) {
    Strip strip;
    CImageList list;
    list.Create(3, 2, ILC_COLOR24 | ILC_MASK, 1, 1);
    list.Add(&strip.bitmap, kWhite);
    PixelCanvas c(4, 4, kGrey);
    // Index -1, one past the three images held, and a far-out index must all fail without drawing.
    for (int bad : {-1, 3, 1 << 30})
        EXPECT_FALSE(list.Draw(&c.dc, bad, CPoint(0, 0), ILD_TRANSPARENT));
    // All 4 x 4 canvas pixels are still grey.
    EXPECT_EQ(c.Count(kGrey), 16);
    EXPECT_FALSE(list.Draw(nullptr, 0, CPoint(0, 0), ILD_NORMAL));
    // Far off the surface: nothing drawn, nothing touched.
    EXPECT_TRUE(list.Draw(&c.dc, 0, CPoint(INT32_MAX, INT32_MIN), ILD_NORMAL));
    // Drawing at (-2, -1) puts image 0's pixel (2, 1) on canvas (0, 0); the white corner falls off
    // the canvas, so (0, 0) gets RGB(1, 0, 0).
    EXPECT_TRUE(list.Draw(&c.dc, 0, CPoint(-2, -1), ILD_NORMAL));
    EXPECT_EQ(c.At(0, 0), RGB(1, 0, 0));

    CBitmap narrow;
    narrow.CreateCompatibleBitmap(&c.dc, 2, 2);
    // A 2-pixel-wide bitmap cannot hold one 3-pixel image, so nothing is added.
    EXPECT_EQ(list.Add(&narrow, kWhite), -1);
    EXPECT_EQ(list.Add(nullptr, kWhite), -1);
    // A second Create on a live list is refused.
    EXPECT_FALSE(list.Create(3, 2, ILC_MASK, 1, 1));

    CImageList none;
    // A zero width is refused, and the list stays empty and unusable for every later call.
    EXPECT_FALSE(none.Create(0, 2, ILC_MASK, 1, 1));
    EXPECT_EQ(none.GetImageCount(), 0);
    EXPECT_EQ(none.Add(&strip.bitmap, kWhite), -1);
    EXPECT_FALSE(none.Draw(&c.dc, 0, CPoint(0, 0), ILD_NORMAL));
    // Only the first delete succeeds; afterwards the list counts no images.
    EXPECT_TRUE(list.DeleteImageList());
    EXPECT_FALSE(list.DeleteImageList());
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST(GdiImageList, ShortBitmapsLeaveTheMissingRowsTransparent) {
    PixelCanvas src(2, 1, RGB(9, 9, 9));
    CImageList list;
    list.Create(2, 3, ILC_COLOR24 | ILC_MASK, 1, 1);
    EXPECT_EQ(list.Add(&src.bitmap, kWhite), 0);
    PixelCanvas c(2, 3, kGrey);
    list.Draw(&c.dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    // Only row 0 of column 0 is expected to hold the source colour; rows 1 and 2, which the 1-row
    // source does not reach, stay grey.
    EXPECT_EQ(c.Column(0, RGB(9, 9, 9)), "#..");
}
