/*
 * Checks PNG saving and loading. qvSavePng writes a bitmap, qvSaveDCPng writes what a DC holds,
 * and qvLoadPng reads a file back into a 24-bit bitmap, whose surface is compared pixel by pixel.
 * qvDecodePng decodes from memory. Missing, malformed, empty, directory, pipe and oversized inputs
 * all yield null, as do saves of a null bitmap or into a missing directory. Each test works in its
 * own temporary directory and removes it at the end.
 */
#include "gdi_fixture.h"
#include "gdi_internal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(GdiPng, SavedPicturesLoadBackPixelForPixel) {
    fs::path dir = fs::temp_directory_path() / "qv_gdi_png_test";
    fs::create_directories(dir);
    PixelCanvas c(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            c.dc.SetPixel(x, y, RGB(x * 50, y * 100, 255 - x));
    // The name holds a non-ASCII letter, so the path must survive the UTF-8 conversion both ways.
    CString path = CString::FromUtf8((dir / "round trip é.png").string());
    ASSERT_TRUE(qvSavePng(c.bitmap, path));
    HBITMAP back = qvLoadPng(path);
    ASSERT_NE(back, nullptr);
    QVSurface* s = qvBitmapSurface(back);
    ASSERT_EQ(s->width, 5);
    ASSERT_EQ(s->height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(s->Row(y)[x], RGB(x * 50, y * 100, 255 - x));
    BITMAP bm{};
    GetObject(back, sizeof bm, &bm);
    // A loaded picture reports 24 bits per pixel.
    EXPECT_EQ(bm.bmBitsPixel, 24);
    DeleteObject(back);

    CString dcPath = CString::FromUtf8((dir / "dc.png").string());
    EXPECT_TRUE(qvSaveDCPng(c.dc, dcPath));
    HBITMAP fromDC = qvLoadPng(dcPath);
    ASSERT_NE(fromDC, nullptr);
    // Pixel (4, 2) was set to RGB(4 * 50, 2 * 100, 255 - 4) = RGB(200, 200, 251).
    EXPECT_EQ(qvBitmapSurface(fromDC)->Row(2)[4], RGB(200, 200, 251));
    DeleteObject(fromDC);
    fs::remove_all(dir);
}

TEST(GdiPng, MissingBadAndSpecialFilesGiveNull) {
    fs::path dir = fs::temp_directory_path() / "qv_gdi_png_bad";
    fs::create_directories(dir);
    std::ofstream(dir / "junk.png") << "not a png at all";
    std::ofstream(dir / "empty.png");
    EXPECT_EQ(qvLoadPng(CString::FromUtf8((dir / "missing.png").string())), nullptr);
    EXPECT_EQ(qvLoadPng(CString::FromUtf8((dir / "junk.png").string())), nullptr);
    EXPECT_EQ(qvLoadPng(CString::FromUtf8((dir / "empty.png").string())), nullptr);
    // The directory itself is passed as a file name.
    EXPECT_EQ(qvLoadPng(CString::FromUtf8(dir.string())), nullptr);
    // A pipe is refused without waiting for a writer.
    fs::path fifo = dir / "pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(qvLoadPng(CString::FromUtf8(fifo.string())), nullptr);

    // A valid header announcing an enormous picture is refused before decoding.
    const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0,
                                  13,   'I', 'H', 'D', 'R',  0,    1,    0,    0, 0, 1,
                                  0,    0,   8,   2,   0,    0,    0,    0,    0, 0, 0};
    EXPECT_EQ(qvDecodePng(huge, sizeof huge), nullptr);
    // Null data with a non-zero length is refused.
    EXPECT_EQ(qvDecodePng(nullptr, 10), nullptr);

    EXPECT_FALSE(qvSavePng(nullptr, CString::FromUtf8((dir / "x.png").string())));
    PixelCanvas c(2, 2);
    // The parent directories do not exist, so the write fails.
    EXPECT_FALSE(qvSavePng(c.bitmap, CString::FromUtf8((dir / "no/such/dir/x.png").string())));
    fs::remove_all(dir);
}
