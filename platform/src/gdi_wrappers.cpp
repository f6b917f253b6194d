// The object wrappers. FromHandle hands out a wrapper owned by the layer; when its handle dies
// the wrapper is emptied and kept for reuse rather than freed, so a caller still holding the
// pointer finds a wrapper without a handle instead of freed memory.

#include "gdi_objects.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>
#include <utility>

namespace {

// live maps each handle to its wrapper, and spare keeps unbound wrappers for reuse. Nothing here
// deletes a wrapper, so every pointer handed out stays valid memory.
template <class W, class H> struct TempWrappers {
    std::unordered_map<H, W*> live;
    std::vector<W*> spare;

    // The same handle returns the same wrapper until it is forgotten; a new binding reuses a spare
    // wrapper before allocating one.
    template <class Bind> W* Get(H h, Bind bind) {
        auto it = live.find(h);
        if (it != live.end())
            return it->second;
        W* w = nullptr;
        if (spare.empty()) {
            w = new W;
        } else {
            w = spare.back();
            spare.pop_back();
        }
        bind(w);
        live.emplace(h, w);
        return w;
    }

    // An unknown handle is ignored, and the wrapper is unbound before it goes back to spare.
    template <class Unbind> void Forget(H h, Unbind unbind) {
        auto it = live.find(h);
        if (it == live.end())
            return;
        unbind(it->second);
        spare.push_back(it->second);
        live.erase(it);
    }
};

struct Wrappers {
    TempWrappers<CDC, HDC> dcs;
    TempWrappers<CBitmap, HGDIOBJ> bitmaps;
    TempWrappers<CPen, HGDIOBJ> pens;
    TempWrappers<CBrush, HGDIOBJ> brushes;
    TempWrappers<CFont, HGDIOBJ> fonts;
};

// Allocated once and never freed, so it is still reachable during static destruction.
Wrappers& Wrap() {
    static Wrappers* w = new Wrappers;
    return *w;
}

template <class W> W* TempObject(TempWrappers<W, HGDIOBJ>& map, HGDIOBJ h) {
    return map.Get(h, [h](W* w) { w->m_hObject = h; });
}

// The registry's kind for the handle picks which map and wrapper class to use; a stale or foreign
// handle gives null.
CGdiObject* TempGdiObject(HGDIOBJ h) {
    QVGdiState* st = qvGdiState(h);
    if (!st)
        return nullptr;
    Wrappers& w = Wrap();
    switch (st->kind) {
    case QVGdiKind::Bitmap:
        return TempObject(w.bitmaps, h);
    case QVGdiKind::Pen:
        return TempObject(w.pens, h);
    case QVGdiKind::Brush:
        return TempObject(w.brushes, h);
    case QVGdiKind::Font:
        return TempObject(w.fonts, h);
    }
    return nullptr;
}

// A null object selects nothing and returns null; otherwise the result is the wrapper for the
// handle ::SelectObject returned, cast to W.
template <class W> W* SelectAs(HDC hdc, CGdiObject* obj) {
    if (!obj)
        return nullptr;
    return static_cast<W*>(TempGdiObject(::SelectObject(hdc, obj->m_hObject)));
}

// Right and bottom are summed in 64 bits and clamped, so x = INT32_MAX - 5 with w = 10 gives right
// = INT32_MAX.
RECT RectFromSize(int x, int y, int w, int h) {
    auto clamp = [](int64_t v) { return (LONG)std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); };
    return RECT{x, y, clamp((int64_t)x + w), clamp((int64_t)y + h)};
}

} // namespace

void qvForgetDCWrapper(HDC h) {
    Wrap().dcs.Forget(h, [](CDC* w) { w->m_hDC = nullptr; });
}

// Only the handle is known, so every map is asked, and maps without it do nothing.
void qvForgetGdiWrapper(HGDIOBJ h) {
    Wrappers& w = Wrap();
    auto unbind = [](CGdiObject* o) { o->m_hObject = nullptr; };
    w.bitmaps.Forget(h, unbind);
    w.pens.Forget(h, unbind);
    w.brushes.Forget(h, unbind);
    w.fonts.Forget(h, unbind);
}

// Layer-owned wrappers are never destroyed, so only objects the caller made or attached delete
// their handle here.
CGdiObject::~CGdiObject() {
    DeleteObject();
}

// A wrapper that already holds a handle, or a handle that is not a live drawing object, is
// refused, so the Create calls return FALSE when the underlying create yields no live object.
BOOL CGdiObject::Attach(HGDIOBJ obj) {
    if (m_hObject || !qvGdiState(obj))
        return FALSE;
    m_hObject = obj;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return std::exchange(m_hObject, nullptr);
}

// The handle is detached first, so the wrapper is empty whatever ::DeleteObject returns.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    return ::DeleteObject(Detach());
}

CBitmap* CBitmap::FromHandle(HBITMAP h) {
    if (!qvBitmap(h))
        return nullptr;
    return TempObject(Wrap().bitmaps, h);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    if (m_hObject || !dc)
        return FALSE;
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

// The pixel size of the bitmap's surface, or a zero size for an empty or stale wrapper.
CSize CBitmap::GetBitmapDimension() const {
    QVBitmapData* b = qvBitmap(m_hObject);
    return b ? CSize(b->surface.width, b->surface.height) : CSize();
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    if (m_hObject)
        return FALSE;
    return Attach(::CreatePen(style, width, color));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    if (m_hObject)
        return FALSE;
    return Attach(::CreateSolidBrush(color));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* lf) {
    if (m_hObject)
        return FALSE;
    return Attach(::CreateFontIndirectW(lf));
}

// pointSize10 is in tenths of a point, and the result is rounded to the nearest pixel: 100 at 96
// dpi gives (9600 + 360) / 720 = 13, stored negative. The sign of pointSize10 is ignored and its
// magnitude is clamped to keep the product in range. The zeroed LOGFONTW keeps a truncated face
// name terminated.
BOOL CFont::CreatePointFont(int pointSize10, LPCWSTR face, CDC* dc) {
    LOGFONTW lf{};
    // No DC, or a non-positive answer from it, falls back to 96.
    int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 0;
    if (dpi <= 0)
        dpi = 96;
    int64_t tenths = std::clamp<int64_t>(pointSize10, -100000, 100000);
    if (tenths < 0)
        tenths = -tenths;
    lf.lfHeight = -(LONG)((tenths * dpi + 360) / 720);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (face)
        std::wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Only a DC this wrapper attached or created is deleted.
CDC::~CDC() {
    if (m_owned && m_hDC)
        ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC h) {
    if (!qvDC(h))
        return nullptr;
    // Layer wrappers never own their DC, and m_owned is reset on every bind.
    return Wrap().dcs.Get(h, [h](CDC* w) {
        w->m_hDC = h;
        w->m_owned = false;
    });
}

// A DC attached here is owned and is deleted with the wrapper.
BOOL CDC::Attach(HDC h) {
    if (m_hDC || !qvDC(h))
        return FALSE;
    m_hDC = h;
    m_owned = true;
    return TRUE;
}

HDC CDC::Detach() {
    m_owned = false;
    return std::exchange(m_hDC, nullptr);
}

// Deletes the DC even when this wrapper did not own it.
BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* other) {
    if (m_hDC)
        return FALSE;
    return Attach(::CreateCompatibleDC(other ? other->m_hDC : nullptr));
}

// Returns the wrapper for the previously selected object, or null when obj is null or that object
// is no longer live.
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
    if (!obj)
        return nullptr;
    return TempGdiObject(::SelectObject(m_hDC, obj->m_hObject));
}

CBitmap* CDC::SelectObject(CBitmap* bmp) {
    return SelectAs<CBitmap>(m_hDC, bmp);
}
CPen* CDC::SelectObject(CPen* pen) {
    return SelectAs<CPen>(m_hDC, pen);
}
CBrush* CDC::SelectObject(CBrush* brush) {
    return SelectAs<CBrush>(m_hDC, brush);
}
CFont* CDC::SelectObject(CFont* font) {
    return SelectAs<CFont>(m_hDC, font);
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null source is passed on as a null DC.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

BOOL CDC::AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                     BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
}

void CDC::FillRect(LPCRECT rc, CBrush* brush) {
    ::FillRect(m_hDC, rc, brush ? (HBRUSH)brush->m_hObject : nullptr);
}

void CDC::FillSolidRect(LPCRECT rc, COLORREF color) {
    // Fills directly without a brush; the colour's top byte is dropped, and a stale DC or null
    // rect does nothing.
    QVDCObject* dc = qvDC(m_hDC);
    if (dc && rc)
        qvFillLogicalRect(dc, *rc, color & 0xFFFFFF);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF color) {
    RECT rc = RectFromSize(x, y, w, h);
    FillSolidRect(&rc, color);
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    return ::Rectangle(m_hDC, l, t, r, b);
}

BOOL CDC::Rectangle(LPCRECT rc) {
    return rc ? ::Rectangle(m_hDC, rc->left, rc->top, rc->right, rc->bottom) : FALSE;
}

CPoint CDC::MoveTo(int x, int y) {
    POINT old{0, 0};
    ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}

BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c) {
    return ::SetPixel(m_hDC, x, y, c);
}
COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}
COLORREF CDC::SetTextColor(COLORREF c) {
    return ::SetTextColor(m_hDC, c);
}
COLORREF CDC::SetBkColor(COLORREF c) {
    return ::SetBkColor(m_hDC, c);
}
int CDC::SetBkMode(int mode) {
    return ::SetBkMode(m_hDC, mode);
}

int CDC::DrawText(LPCWSTR text, int count, LPRECT rc, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rc, format);
}

int CDC::DrawText(const CString& text, LPRECT rc, UINT format) {
    return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), rc, format);
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE size{0, 0};
    // A failed call gives a zero size.
    if (!::GetTextExtentPoint32W(m_hDC, text.GetString(), text.GetLength(), &size))
        return CSize();
    return CSize(size);
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* tm) const {
    return ::GetTextMetricsW(m_hDC, tm);
}
int CDC::GetDeviceCaps(int index) const {
    return ::GetDeviceCaps(m_hDC, index);
}
