#pragma once

// What the drawing code offers the rest of the layer (windows, resources, backends). Not part of
// the public headers.

#include "qvplatform/types.h"

#include <vector>

// A 32-bit picture; each pixel holds a COLORREF (red | green << 8 | blue << 16).
struct QVSurface {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    void Resize(int w, int h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign((size_t)width * (size_t)height, 0);
    }
    COLORREF* Row(int y) { return pixels.data() + (size_t)y * (size_t)width; }
    const COLORREF* Row(int y) const { return pixels.data() + (size_t)y * (size_t)width; }
};

// A DC that draws onto the part of a top-level surface that a window covers: origin is the
// window's client origin in surface pixels, clip the part of the surface the window may touch.
// The surface must outlive the DC; DeleteDC or ReleaseDC frees it.
QVP_API HDC qvCreateSurfaceDC(QVSurface* surface, POINT origin, RECT clip);

// A bitmap object holding a copy of the given pixels (24-bit picture from a resource or a file).
QVP_API HBITMAP qvCreateBitmapFromPixels(int width, int height, const COLORREF* pixels);

// A bitmap object from PNG data in memory (24-bit picture); NULL for data that is not a PNG or
// holds a picture too large for the layer.
QVP_API HBITMAP qvDecodePng(const void* data, size_t size);

// The pixels of a bitmap object, NULL for a handle that is not a bitmap.
QVP_API QVSurface* qvBitmapSurface(HBITMAP bitmap);
