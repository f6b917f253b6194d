/*
 * Defines the layer's scalar typedefs, its opaque handle types, helpers that pack colours and
 * 16-bit halves into 32-bit words, and the geometry classes CPoint, CSize and CRect. The classes
 * derive from the plain POINT, SIZE and RECT structs and add no fields, so either form converts to
 * the other. A CRect also converts to LPRECT and LPCRECT, so it can be passed wherever a rectangle
 * pointer is expected. WAVEFORMATEX is byte-packed so that its layout matches stored audio
 * headers.
 */
#pragma once

// Basic scalar types, handles and geometry of the layer.

#include "export.h"

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD and LONG use fixed-width types, so they stay 32 bits even where long is 64 bits.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int INT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef wchar_t WCHAR;
typedef wchar_t TCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef LPWSTR LPTSTR;
typedef LPCWSTR LPCTSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Turns a narrow literal into a wide one, so _T("abc") becomes L"abc", matching TCHAR as wchar_t.
#define _T(x) L##x

// Colours are red | green << 8 | blue << 16.
constexpr COLORREF RGB(int r, int g, int b) {
    // Each component is cut to its low byte before shifting, so RGB(0x12, 0x34, 0x56) is 0x563412
    // and a red of 300 keeps only 300 & 0xFF = 44.
    return (COLORREF)((BYTE)r | ((DWORD)(BYTE)g << 8) | ((DWORD)(BYTE)b << 16));
}
constexpr BYTE GetRValue(COLORREF c) {
    return (BYTE)(c & 0xFF);
}
constexpr BYTE GetGValue(COLORREF c) {
    return (BYTE)((c >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF c) {
    return (BYTE)((c >> 16) & 0xFF);
}

// For 0x12345678, LOWORD gives 0x5678 and HIWORD gives 0x1234; both are unsigned, so callers
// needing signed halves cast through short.
constexpr WORD LOWORD(DWORD v) {
    return (WORD)(v & 0xFFFF);
}
constexpr WORD HIWORD(DWORD v) {
    return (WORD)((v >> 16) & 0xFFFF);
}

// Opaque handles. Each names an object owned by the layer.
struct QVGdiObject;
struct QVBitmapObject;
struct QVPenObject;
struct QVBrushObject;
struct QVFontObject;
struct QVDCObject;
struct QVWindowObject;
struct QVModuleObject;
struct QVCursorObject;
struct QVMenuObject;
struct QVImageListObject;

// Each handle is a pointer to its own incomplete struct, so passing one kind of handle where
// another is expected fails to compile.
typedef QVGdiObject* HGDIOBJ;
typedef QVBitmapObject* HBITMAP;
typedef QVPenObject* HPEN;
typedef QVBrushObject* HBRUSH;
typedef QVFontObject* HFONT;
typedef QVDCObject* HDC;
typedef QVWindowObject* HWND;
typedef QVModuleObject* HMODULE;
// HINSTANCE is the same type as HMODULE, not a distinct one, so the two interchange freely.
typedef HMODULE HINSTANCE;
typedef QVCursorObject* HCURSOR;
typedef QVMenuObject* HMENU;
typedef QVImageListObject* HIMAGELIST;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

typedef const RECT* LPCRECT;
typedef RECT* LPRECT;
typedef POINT* LPPOINT;

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE s) : SIZE(s) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT p) : POINT(p) {}
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(CSize s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(CSize s) const { return CPoint(x - s.cx, y - s.cy); }
    // Subtracting a point yields a CSize, while subtracting a size yields a CPoint: CPoint(5, 7) -
    // CPoint(2, 3) is CSize(3, 4).
    CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    CRect(LPCRECT r) : RECT(*r) {}
    CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Zero or negative width or height counts as empty, so an unnormalized rectangle with left >
    // right is empty.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    // Only all-zero rectangles are null; (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom edges lie outside the rectangle.
    BOOL PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    void MoveToX(int x) {
        // Shifts right by the same distance before left changes, keeping the width: (2, 0, 12, 0)
        // moved to x 5 gives right 15.
        right += x - left;
        left = x;
    }
    void MoveToY(int y) {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y) {
        MoveToX(x);
        MoveToY(y);
    }
    // Each side moves by dx, so the width grows by 2 * dx; negative values shrink the rectangle,
    // as DeflateRect does.
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void NormalizeRect() {
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    // Empty result (all zero) when the two do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) {
        // The overlap takes the larger left and top and the smaller right and bottom: (0, 0, 10,
        // 10) with (5, 5, 20, 20) gives (5, 5, 10, 10). Rectangles that only touch (l == r) do not
        // overlap.
        LONG l = a->left > b->left ? a->left : b->left;
        LONG t = a->top > b->top ? a->top : b->top;
        LONG r = a->right < b->right ? a->right : b->right;
        LONG btm = a->bottom < b->bottom ? a->bottom : b->bottom;
        if (l >= r || t >= btm) {
            SetRectEmpty();
            return FALSE;
        }
        SetRect(l, t, r, btm);
        return TRUE;
    }
    BOOL UnionRect(LPCRECT a, LPCRECT b) {
        // Copies are taken first, so a or b may point at this rectangle itself. An empty input is
        // ignored rather than stretching the result, and two empty inputs return FALSE.
        CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            SetRect(ra.left < rb.left ? ra.left : rb.left, ra.top < rb.top ? ra.top : rb.top,
                    ra.right > rb.right ? ra.right : rb.right,
                    ra.bottom > rb.bottom ? ra.bottom : rb.bottom);
        }
        return !IsRectEmpty();
    }
    bool operator==(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const RECT& o) const { return !(*this == o); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// PCM audio format description, laid out as audio files and data records store it.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
// Without packing, DWORD alignment would round the struct up to 20 bytes; this check stops the
// build if the 18-byte layout is lost.
static_assert(sizeof(WAVEFORMATEX) == 18);
constexpr WORD WAVE_FORMAT_PCM = 1;
