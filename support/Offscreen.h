#pragma once

// An off-screen picture kept as the three handles the windows hold: a memory DC, the bitmap
// selected into it, and the bitmap it held before.

#include "qvplatform/gdi.h"

// A memory DC compatible with reference holding a new width x height bitmap.
void CreateOffscreen(HDC reference, int width, int height, HDC& dc, HBITMAP& bitmap, HGDIOBJ& old);
// Gives the DC a new bitmap of the size and deletes the one it had.
void ReplaceOffscreenBitmap(HDC dc, HBITMAP& bitmap, int width, int height);
// Deselects and deletes both; the handles become NULL.
void ReleaseOffscreen(HDC& dc, HBITMAP& bitmap, HGDIOBJ& old);
