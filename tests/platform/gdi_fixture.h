#pragma once

// A memory DC with its own bitmap, for reading back what drawing calls leave.

#include "qvplatform/gdi.h"

#include <string>

struct PixelCanvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width;
    int height;

    PixelCanvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    ~PixelCanvas() { dc.SelectObject(old); }

    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }

    // One character per pixel of a row: '#' for the given colour, '.' for anything else.
    std::string Row(int y, COLORREF ink, int from = 0, int to = -1) const {
        std::string s;
        for (int x = from; x < (to < 0 ? width : to); ++x)
            s += At(x, y) == ink ? '#' : '.';
        return s;
    }
    std::string Column(int x, COLORREF ink) const {
        std::string s;
        for (int y = 0; y < height; ++y)
            s += At(x, y) == ink ? '#' : '.';
        return s;
    }
    int Count(COLORREF ink) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == ink;
        return n;
    }
};
