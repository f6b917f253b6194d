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

// A memory DC; with NULL it is compatible with the screen. It starts with a shared 1 x 1
// bitmap, a black solid pen, a white solid brush, a plain sans font of 13 pixels, black text on
// an OPAQUE white background. DeleteDC frees the DC, not the objects selected into it.
QVP_API HDC CreateCompatibleDC(HDC hdc);
QVP_API BOOL DeleteDC(HDC hdc);
// A 32-bit bitmap, black. A side of 0 or less, above 32768, or more than 2^26 pixels in all is
// refused with NULL.
QVP_API HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Returns the object of the same kind selected before. A bitmap is selected into one DC at a
// time (NULL when it is held by another) and never into a window DC.
QVP_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// The handle dies at once. An object still selected into a DC lives on for that DC until it is
// replaced or the DC is deleted, and is freed then; the DC's SelectObject then returns NULL for
// it. Deleting the DC's default objects does nothing.
QVP_API BOOL DeleteObject(HGDIOBJ obj);
// Fills a BITMAP for a bitmap handle (bmBitsPixel 32 for compatible bitmaps, 24 for pictures;
// bmBits NULL); returns the bytes written, the size needed when out is NULL, 0 for other
// objects.
QVP_API int GetObject(HGDIOBJ obj, int size, LPVOID out);
// PS_SOLID, PS_DOT or PS_NULL. A width of 1 or less is 1; wider pens mark squares that wide.
QVP_API HPEN CreatePen(int style, int width, COLORREF color);
QVP_API HBRUSH CreateSolidBrush(COLORREF color);
// lfHeight < 0: character (em) height in pixels; > 0: cell height (ascent + descent); 0: 16
// pixels of character height. lfWeight >= FW_BOLD picks the bold face, lfItalic the italic one.
// The face name is matched through fontconfig, so "Arial" is its metric-compatible face
// (Liberation Sans). lfWidth, lfEscapement, lfUnderline and lfStrikeOut are not used.
QVP_API HFONT CreateFontIndirectW(const LOGFONTW* lf);

// Block transfers clip to the destination (and a window DC's clip) and to the source; pixels
// whose source lies outside it are left as they were. A negative size is refused with FALSE,
// a zero size draws nothing. Source and destination may be the same DC.

QVP_API BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
// Nearest neighbour: destination pixel (x + i, y + j) takes source pixel
// (sx + floor(i * sw / w), sy + floor(j * sh / h)).
QVP_API BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                        int sh, DWORD rop);
// Constant alpha only (AC_SRC_OVER, AlphaFormat 0; anything else is refused with FALSE):
// dst = (src * a + dst * (255 - a) + 127) / 255 per channel in integers, which is the exact value
// rounded to nearest (255 being odd, no value lies half-way). Differing sizes stretch as
// StretchBlt does.
QVP_API BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                        int sh, BLENDFUNCTION blend);
// Left and top edges inclusive, right and bottom exclusive. Returns 1, or 0 when refused.
QVP_API int FillRect(HDC hdc, const RECT* rc, HBRUSH brush);
// The outline lies inside the rectangle (right and bottom exclusive): a solid pen of width p
// covers the outer p columns and rows, a dotted pen the outer one; the brush fills the rest.
// With PS_NULL the brush fills the whole rectangle.
QVP_API BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
QVP_API BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// Draws from the current position to (x, y), leaving out the end point, and moves there. With
// n the longer side, pixel i (0 <= i < n) lies i steps along the longer axis and
// floor(i * shorter / n + 1/2) steps along the other. PS_DOT marks pixels 0, 2, 4 ... counted
// from the start of each line; in OPAQUE mode the others take the background colour.
QVP_API BOOL LineTo(HDC hdc, int x, int y);
QVP_API COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
QVP_API COLORREF GetPixel(HDC hdc, int x, int y);
QVP_API COLORREF SetTextColor(HDC hdc, COLORREF color);
QVP_API COLORREF SetBkColor(HDC hdc, COLORREF color);
QVP_API int SetBkMode(HDC hdc, int mode);
// Text is drawn with FreeType, anti-aliased: glyph coverage is blended onto the surface in the
// text colour as AlphaBlend blends. Advances are whole pixels without kerning, so a string's
// width is the sum of its characters'. OPAQUE mode first fills each line's box (its width x the
// font height) with the background colour. Without any installed font nothing is drawn and the
// metrics are made from the size alone.
//
// DrawText lays out lines of the font height from rc->top: "\n" (or "\r\n") breaks lines unless
// DT_SINGLELINE; DT_WORDBREAK wraps at spaces to the rectangle's width and breaks a word wider
// than that between characters; DT_END_ELLIPSIS cuts a line too wide and ends it with "...";
// DT_VCENTER and DT_BOTTOM apply with DT_SINGLELINE; '&' underlines the next character and "&&"
// is '&' unless DT_NOPREFIX. The text is clipped to rc unless DT_NOCLIP. DT_CALCRECT draws
// nothing and sets rc->right and rc->bottom to the widest line and the total height. Returns
// the height of the text; count -1: up to the terminating NUL.
QVP_API int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rc, UINT format);
// One line with its top-left corner at (x, y); no prefix or line-break processing.
QVP_API BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
QVP_API BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// tmAveCharWidth is the face's own average advance (OS/2 table), else the width of "x".
QVP_API BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm);
// HORZRES and VERTRES: the size of what the DC draws on; BITSPIXEL 32; LOGPIXELSX/Y 96.
QVP_API int GetDeviceCaps(HDC hdc, int index);

// PNG files of bitmaps: 24-bit colour, no alpha. Load returns NULL for a missing or bad file.
QVP_API HBITMAP qvLoadPng(const CString& path);
QVP_API BOOL qvSavePng(HBITMAP bitmap, const CString& path);
// PNG of a DC's current bitmap, or of a window DC's whole surface.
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
    // A wrapper owned by the layer, as CDC::FromHandle.
    static CBitmap* FromHandle(HBITMAP h);
    // Loads a picture resource through the resource chain; FALSE when no module holds it.
    BOOL LoadBitmap(UINT id);
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    // The size in pixels.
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
    // A wrapper owned by the layer; NULL for a handle that is not a live DC. When the DC is
    // deleted the wrapper loses its handle (calls through it fail) but stays valid memory.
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
    // Fills with the colour without touching the DC's background colour.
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
// added (white for the control) as transparent when the list was created with ILC_MASK (in
// either style) or the style is ILD_TRANSPARENT; otherwise the image is copied whole. An index
// the list does not hold draws nothing and returns FALSE.
class QVP_API CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList();

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    // Adds every image of the bitmap (its width divided by cx; columns left over are dropped,
    // rows below cy are cut, missing rows take the mask colour); returns the first new index or
    // -1.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    BOOL GetImageSize(int* cx, int* cy) const;
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style);
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    HIMAGELIST m_hImageList = nullptr;
};
