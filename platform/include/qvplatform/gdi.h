#pragma once

// Off-screen and window drawing: DCs, bitmaps, pens, brushes, fonts, text, image lists, PNG.
// Every operation is pixel-exact and aliased; everything a caller draws is clipped to the target.

#include "cstring.h"
#include "types.h"

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Raster operation (only a plain copy is supported).
constexpr DWORD SRCCOPY = 0x00CC0020;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText flags.
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// GetDeviceCaps indexes.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Font weights and character sets.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr int LF_FACESIZE = 32;

// AlphaBlend.
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW LOGFONT;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
};
typedef TEXTMETRICW TEXTMETRIC;

// Description of a bitmap as GetObject fills it.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// The objects behind drawing handles belong to the layer. Only their family tree is public, so
// that bitmap, pen, brush and font handles convert to HGDIOBJ.
struct QVGdiObject {
    QVGdiObject(const QVGdiObject&) = delete;
    QVGdiObject& operator=(const QVGdiObject&) = delete;

protected:
    QVGdiObject() = default;
    ~QVGdiObject() = default;
};
struct QVBitmapObject : QVGdiObject {
protected:
    QVBitmapObject() = default;
};
struct QVPenObject : QVGdiObject {
protected:
    QVPenObject() = default;
};
struct QVBrushObject : QVGdiObject {
protected:
    QVBrushObject() = default;
};
struct QVFontObject : QVGdiObject {
protected:
    QVFontObject() = default;
};

// Handle-level drawing. A NULL or wrong handle is refused with the failure value (FALSE, NULL,
// 0 or CLR_INVALID) and changes nothing.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A memory DC; with NULL it is compatible with the screen. It starts with a 1 x 1 bitmap.
QVP_API HDC CreateCompatibleDC(HDC hdc);
QVP_API BOOL DeleteDC(HDC hdc);
QVP_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
QVP_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
QVP_API BOOL DeleteObject(HGDIOBJ obj);
// Fills a BITMAP for a bitmap handle; returns the bytes written, 0 for other objects.
QVP_API int GetObject(HGDIOBJ obj, int size, LPVOID out);
QVP_API HPEN CreatePen(int style, int width, COLORREF color);
QVP_API HBRUSH CreateSolidBrush(COLORREF color);
QVP_API HFONT CreateFontIndirectW(const LOGFONTW* lf);

QVP_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
QVP_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                        int sh, DWORD rop);
// dst = (src * a + dst * (255 - a)) / 255 per channel, rounded to nearest (halves up).
QVP_API BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                        int sh, BLENDFUNCTION blend);
QVP_API int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
QVP_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
QVP_API BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
QVP_API BOOL LineTo(HDC hdc, int x, int y);
QVP_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
QVP_API COLORREF GetPixel(HDC hdc, int x, int y);
QVP_API COLORREF SetTextColor(HDC hdc, COLORREF color);
QVP_API COLORREF SetBkColor(HDC hdc, COLORREF color);
QVP_API int SetBkMode(HDC hdc, int mode);
// Returns the height of the text. count -1: up to the terminating NUL.
QVP_API int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rc, UINT format);
// One line with its top-left corner at (x, y); no prefix or line-break processing.
QVP_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
QVP_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
QVP_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm);
QVP_API int GetDeviceCaps(HDC hdc, int index);

// PNG files of bitmaps: 24-bit colour, no alpha. Load returns NULL for a missing or bad file.
QVP_API HBITMAP qvLoadPng(const CString& path);
QVP_API BOOL qvSavePng(HBITMAP bitmap, const CString& path);
// PNG of a DC's current bitmap.
QVP_API BOOL qvSaveDCPng(HDC hdc, const CString& path);

class QVP_API CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ obj);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID out) const { return ::GetObject(m_hObject, size, out); }
};

class QVP_API CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return (HBITMAP)m_hObject; }
    static CBitmap* FromHandle(HBITMAP h);
    // Loads a picture resource through the resource chain; FALSE when no module holds it.
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    CSize GetBitmapDimension() const;
};

class QVP_API CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    operator HPEN() const { return (HPEN)m_hObject; }
};

class QVP_API CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    operator HBRUSH() const { return (HBRUSH)m_hObject; }
};

class QVP_API CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* lf);
    // Height in tenths of a point at the DC's LOGPIXELSY.
    BOOL CreatePointFont(int pointSize10, LPCWSTR face, class CDC* dc = nullptr);
    operator HFONT() const { return (HFONT)m_hObject; }
};

class QVP_API CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Deletes a DC this object created or attached.
    virtual ~CDC();

    HDC m_hDC = nullptr;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // A temporary wrapper owned by the layer and valid until the DC is deleted.
    static CDC* FromHandle(HDC h);
    BOOL Attach(HDC h);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC* other);

    CGdiObject* SelectObject(CGdiObject* obj);
    CBitmap* SelectObject(CBitmap* bmp);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }

    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    DWORD rop);
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend);
    void FillRect(LPCRECT rc, CBrush* brush);
    void FillSolidRect(LPCRECT rc, COLORREF color);
    void FillSolidRect(int x, int y, int w, int h, COLORREF color);
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT rc);
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF SetBkColor(COLORREF c);
    int SetBkMode(int mode);
    int DrawText(LPCWSTR text, int count, LPRECT rc, UINT format);
    int DrawText(const CString& text, LPRECT rc, UINT format);
    BOOL TextOut(int x, int y, const CString& text);
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRICW* tm) const;
    int GetDeviceCaps(int index) const;

private:
    bool m_owned = false;
};

// Image list flags and draw styles.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

// Equal-sized images cut from bitmaps. Drawing treats the mask colour given when the images were
// added (white for the control) as transparent; an index the list does not hold draws nothing.
class QVP_API CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // Adds every image of the bitmap (its width divided by cx); returns the first new index or
    // -1.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    BOOL GetImageSize(int* cx, int* cy) const;
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    HIMAGELIST m_hImageList = nullptr;
};
