/*
 * Checks that pictures stored in resource packs come out as bitmaps. LoadBitmap is tested against
 * a single module, and CBitmap::LoadBitmap against the resource chain of extension registrations
 * and the executable pack. qvBitmapSurface from the internal GDI header exposes the pixels, so the
 * tests can check both colours and row order. The fixture clears the executable pack after each
 * test.
 */
#include "gdi_internal.h"
#include "qvplatform/gdi.h"
#include "qvplatform/module.h"
#include "qvplatform/respack.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 2 picture whose pixels all differ: (1,2,3) (4,5,6) on top, (7,8,9) (10,11,12) below.
std::vector<uint8_t> PackWithPicture(UINT id) {
    // Pixel bytes run row by row from the top, three per pixel in red, green, blue order.
    QVResourcePack pack;
    pack.pictures[id] = QVResourcePicture{2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    return qvWriteResourcePack(pack);
}

class ModuleBitmapTest : public ::testing::Test {
protected:
    void TearDown() override { qvSetExecutablePack(nullptr, 0); }
};

} // namespace

TEST_F(ModuleBitmapTest, LoadBitmapKeepsPixelsAndOrientation) {
    std::vector<uint8_t> exe = PackWithPicture(16001);
    ASSERT_TRUE(qvSetExecutablePack(exe.data(), exe.size()));
    HBITMAP bitmap = LoadBitmap(nullptr, 16001);
    ASSERT_NE(bitmap, nullptr);
    const QVSurface* s = qvBitmapSurface(bitmap);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->height, 2);
    // Row 0 is the top row of the packed picture, so the picture is not flipped on load, and each
    // triple becomes the matching RGB value.
    EXPECT_EQ(s->Row(0)[0], RGB(1, 2, 3));
    EXPECT_EQ(s->Row(0)[1], RGB(4, 5, 6));
    EXPECT_EQ(s->Row(1)[0], RGB(7, 8, 9));
    EXPECT_EQ(s->Row(1)[1], RGB(10, 11, 12));
    EXPECT_TRUE(DeleteObject(bitmap));

    // A missing id, or a pointer that is not a module, gives no bitmap.
    EXPECT_EQ(LoadBitmap(nullptr, 16002), nullptr);
    int notAModule = 0;
    EXPECT_EQ(LoadBitmap((HMODULE)&notAModule, 16001), nullptr);
}

TEST_F(ModuleBitmapTest, CBitmapLoadsThroughTheResourceChain) {
    std::vector<uint8_t> exe = PackWithPicture(16001);
    std::vector<uint8_t> ext = PackWithPicture(16060);
    ASSERT_TRUE(qvSetExecutablePack(exe.data(), exe.size()));
    QVModuleRegistration module(L"QVBitmapExt", ext.data(), ext.size(), true);

    CBitmap fromExtension, fromExecutable, missing;
    // 16060 exists only in the extension and 16001 only in the executable, so both loads succeed
    // only if the chain reaches past the current module.
    EXPECT_TRUE(fromExtension.LoadBitmap(16060));
    EXPECT_TRUE(fromExecutable.LoadBitmap(16001));
    EXPECT_FALSE(missing.LoadBitmap(16375));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
    BITMAP info;
    ASSERT_NE(fromExtension.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    // A CBitmap that already holds a picture refuses a second one and keeps the first.
    HGDIOBJ first = fromExtension.GetSafeHandle();
    // The refused load leaves the first bitmap in place; the check that follows compares handles
    // to prove it.
    EXPECT_FALSE(fromExtension.LoadBitmap(16001));
    EXPECT_EQ(fromExtension.GetSafeHandle(), first);
}
