/*
 * Keeps an off-screen GDI picture as a memory DC, its bitmap and the bitmap the DC first held;
 * these are created together, resized by swapping the bitmap and released together.
 */
#include "Offscreen.h"

void CreateOffscreen(HDC reference, int width, int height, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old) {
    dc = CreateCompatibleDC(reference);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    old = SelectObject(dc, bitmap);
}

void ReplaceOffscreenBitmap(HDC dc, HBITMAP& bitmap, int width, int height) {
    if (!dc)
        return;
    HBITMAP fresh = CreateCompatibleBitmap(dc, width, height);
    // The new bitmap is selected before the old one is deleted.
    SelectObject(dc, fresh);
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = fresh;
}

void ReleaseOffscreen(HDC& dc, HBITMAP& bitmap, HGDIOBJ& old) {
    if (dc) {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (bitmap)
        DeleteObject(bitmap);
    dc = nullptr;
    bitmap = nullptr;
    old = nullptr;
}
