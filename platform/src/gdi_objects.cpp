/*
 * Keeps a process-wide registry of live DCs, GDI objects and image lists. Handles are the objects'
 * own pointers and are accepted only when found in the registry. Each object counts the DCs that
 * select it. DeleteObject on a selected object only unregisters it and marks it pending, and the
 * Release in Swap or DeleteDC that drops the count to zero destroys it. Stock objects live inside
 * the registry and are never counted or destroyed. A DC draws either on an external surface or on
 * its selected bitmap, and qvCanvas turns either case into a surface, origin and clip.
 */
#include "gdi_objects.h"

#include "gdi_font.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Lives for the whole process, so wrappers in other modules' static objects can still be
// destroyed safely at exit.
struct Registry {
    // qvDC accepts a handle only when it is in this set.
    std::unordered_set<QVDCObject*> dcs;
    // Deleted DCs kept with their set nodes, so that the DCs of every paint allocate nothing.
    std::vector<std::unordered_set<QVDCObject*>::node_type> spareDCs;
    // Maps each registered object to its state. DeleteObject erases the entry at once, so a
    // deleted handle no longer validates even while still selected.
    std::unordered_map<QVGdiObject*, QVGdiState*> objects;
    std::unordered_set<QVImageListObject*> imageLists;

    // Stock objects are members, so selecting them needs no allocation. They are a 1x1 bitmap, a
    // black pen, a white brush and a font 13 pixels high.
    QVBitmapData stockBitmap;
    QVPenData stockPen;
    QVBrushData stockBrush;
    QVFontData stockFont;

    Registry() {
        stockBitmap.surface.Resize(1, 1);
        stockPen.color = RGB(0, 0, 0);
        stockBrush.color = RGB(255, 255, 255);
        stockFont.logfont.lfHeight = -13;
        stockFont.logfont.lfWeight = FW_NORMAL;
        stockFont.logfont.lfCharSet = DEFAULT_CHARSET;
        // The stock flag makes Swap skip counting and Release skip freeing.
        Add(&stockBitmap)->stock = true;
        Add(&stockPen)->stock = true;
        Add(&stockBrush)->stock = true;
        Add(&stockFont)->stock = true;
    }

    template <class T> QVGdiState* Add(T* obj) {
        objects.emplace(obj, &obj->state);
        return &obj->state;
    }
};

Registry& Reg() {
    static Registry* reg = new Registry;
    return *reg;
}

// Takes ownership, and the raw pointer becomes the handle.
template <class T> T* Register(std::unique_ptr<T> obj) {
    T* raw = obj.release();
    Reg().Add(raw);
    return raw;
}

// Casts to the concrete type so the right destructor runs.
void Destroy(QVGdiObject* obj, QVGdiKind kind) {
    switch (kind) {
    case QVGdiKind::Bitmap:
        delete static_cast<QVBitmapData*>(obj);
        break;
    case QVGdiKind::Pen:
        delete static_cast<QVPenData*>(obj);
        break;
    case QVGdiKind::Brush:
        delete static_cast<QVBrushData*>(obj);
        break;
    case QVGdiKind::Font:
        delete static_cast<QVFontData*>(obj);
        break;
    }
}

// Frees an object only when this was its last selection and DeleteObject has already unregistered
// it.
template <class T> void Release(T* obj) {
    if (obj && !obj->state.stock && --obj->state.selectCount == 0 && obj->state.deletePending)
        delete obj;
}

// Puts obj into a DC's slot and hands back the previous object while it still lives.
template <class T> HGDIOBJ Swap(T*& slot, T* obj) {
    // Reselecting the current object changes no count.
    T* old = slot;
    if (old == obj)
        return old;
    // Counting the new object before releasing the old keeps the rule that each slot holds one
    // count.
    if (!obj->state.stock)
        ++obj->state.selectCount;
    slot = obj;
    // An old object pending deletion may be freed by the Release below, so it is returned as NULL.
    HGDIOBJ result = old->state.deletePending ? nullptr : old;
    Release(old);
    return result;
}

// Cap on kept DC nodes; DCs deleted beyond it are freed.
constexpr size_t kSpareDCs = 32;

// A spare node is reset and reinserted without allocating. Every new DC starts with the stock pen,
// brush and font. A memory DC gets the stock bitmap, and a surface DC gets none.
HDC NewDC(QVSurface* external, POINT origin, RECT clip) {
    Registry& reg = Reg();
    QVDCObject* dc;
    if (!reg.spareDCs.empty()) {
        auto node = std::move(reg.spareDCs.back());
        reg.spareDCs.pop_back();
        dc = node.value();
        *dc = QVDCObject{};
        reg.dcs.insert(std::move(node));
    } else {
        auto made = std::make_unique<QVDCObject>();
        reg.dcs.insert(made.get());
        dc = made.release();
    }
    dc->external = external;
    dc->origin = origin;
    dc->clip = clip;
    dc->bitmap = external ? nullptr : &reg.stockBitmap;
    dc->pen = &reg.stockPen;
    dc->brush = &reg.stockBrush;
    dc->font = &reg.stockFont;
    return dc;
}

// The area is computed in 64 bits so large sides cannot overflow before the pixel limit check.
bool BitmapSizeOk(int w, int h) {
    return w > 0 && h > 0 && w <= QV_MAX_BITMAP_SIDE && h <= QV_MAX_BITMAP_SIDE &&
           (int64_t)w * h <= QV_MAX_BITMAP_PIXELS;
}

} // namespace

QVDCObject* qvDC(HDC h) {
    if (!h)
        return nullptr;
    return Reg().dcs.count(h) ? h : nullptr;
}

QVGdiState* qvGdiState(HGDIOBJ h) {
    if (!h)
        return nullptr;
    auto& objects = Reg().objects;
    auto it = objects.find(h);
    return it == objects.end() ? nullptr : it->second;
}

QVBitmapData* qvBitmap(HGDIOBJ h) {
    QVGdiState* st = qvGdiState(h);
    // The kind is checked before the cast, so a pen handle never passes as a bitmap.
    return st && st->kind == QVGdiKind::Bitmap ? static_cast<QVBitmapData*>(h) : nullptr;
}

QVBrushData* qvBrush(HGDIOBJ h) {
    QVGdiState* st = qvGdiState(h);
    return st && st->kind == QVGdiKind::Brush ? static_cast<QVBrushData*>(h) : nullptr;
}

QVImageListObject* qvImageList(HIMAGELIST h) {
    if (!h)
        return nullptr;
    return Reg().imageLists.count(h) ? h : nullptr;
}

HIMAGELIST qvRegisterImageList(std::unique_ptr<QVImageListObject> list) {
    QVImageListObject* raw = list.release();
    Reg().imageLists.insert(raw);
    return raw;
}

bool qvDestroyImageList(HIMAGELIST h) {
    QVImageListObject* p = qvImageList(h);
    if (!p)
        return false;
    Reg().imageLists.erase(p);
    delete p;
    return true;
}

// A memory DC may draw on its whole bitmap. A surface DC's clip is intersected with the surface
// bounds. The result is false with no surface or an empty clip.
bool qvCanvas(QVDCObject* dc, QVCanvas& out) {
    QVSurface* s = dc->external ? dc->external : (dc->bitmap ? &dc->bitmap->surface : nullptr);
    if (!s)
        return false;
    out.surface = s;
    out.ox = dc->origin.x;
    out.oy = dc->origin.y;
    RECT bounds{0, 0, s->width, s->height};
    if (!dc->external) {
        out.clip = bounds;
        return !out.Empty();
    }
    return qvClipRect(dc->clip.left, dc->clip.top, dc->clip.right, dc->clip.bottom, bounds,
                      out.clip);
}

// Writes every pixel of r without bounds checks, so r must lie inside s.
void qvFillSurface(QVSurface& s, const RECT& r, COLORREF c) {
    // One row is filled; the others are copies of it.
    size_t n = (size_t)(r.right - r.left);
    COLORREF* first = s.Row(r.top) + r.left;
    qvFillPixels(first, n, c);
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(s.Row(y) + r.left, first, n * sizeof(COLORREF));
}

HDC qvCreateSurfaceDC(QVSurface* surface, POINT origin, RECT clip) {
    if (!surface)
        return nullptr;
    return NewDC(surface, origin, clip);
}

// The top byte of each COLORREF is cleared and the bitmap is recorded as 24-bit.
HBITMAP qvCreateBitmapFromPixels(int width, int height, const COLORREF* pixels) {
    if (!pixels || !BitmapSizeOk(width, height))
        return nullptr;
    try {
        auto bmp = std::make_unique<QVBitmapData>();
        bmp->surface.Resize(width, height);
        bmp->bitsPixel = 24;
        size_t n = (size_t)width * (size_t)height;
        for (size_t i = 0; i < n; ++i)
            bmp->surface.pixels[i] = pixels[i] & 0xFFFFFF;
        return Register(std::move(bmp));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

QVSurface* qvBitmapSurface(HBITMAP bitmap) {
    QVBitmapData* b = qvBitmap(bitmap);
    return b ? &b->surface : nullptr;
}

// hdc may be NULL, and any other value must be a live DC. The new DC takes nothing from it.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !qvDC(hdc))
        return nullptr;
    return NewDC(nullptr, POINT{0, 0}, RECT{0, 0, 0, 0});
}

BOOL DeleteDC(HDC hdc) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return FALSE;
    Registry& reg = Reg();
    // The handle leaves dcs first, so it stops validating before its objects are released.
    auto node = reg.dcs.extract(dc);
    qvForgetDCWrapper(hdc);
    // These releases may free objects deleted while selected. A NULL bitmap slot and stock objects
    // are skipped.
    Release(dc->bitmap);
    Release(dc->pen);
    Release(dc->brush);
    Release(dc->font);
    if (reg.spareDCs.size() < kSpareDCs)
        reg.spareDCs.push_back(std::move(node));
    else
        delete dc;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (!qvDC(hdc) || !BitmapSizeOk(width, height))
        return nullptr;
    try {
        auto bmp = std::make_unique<QVBitmapData>();
        bmp->surface.Resize(width, height);
        return Register(std::move(bmp));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    QVDCObject* dc = qvDC(hdc);
    QVGdiState* st = qvGdiState(obj);
    if (!dc || !st)
        return nullptr;
    switch (st->kind) {
    case QVGdiKind::Bitmap:
        // A window DC draws on its window; a bitmap draws for one DC at a time.
        if (dc->external || (obj != dc->bitmap && !st->stock && st->selectCount > 0))
            return nullptr;
        return Swap(dc->bitmap, static_cast<QVBitmapData*>(obj));
    case QVGdiKind::Pen:
        return Swap(dc->pen, static_cast<QVPenData*>(obj));
    case QVGdiKind::Brush:
        return Swap(dc->brush, static_cast<QVBrushData*>(obj));
    case QVGdiKind::Font:
        return Swap(dc->font, static_cast<QVFontData*>(obj));
    }
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
    QVGdiState* st = qvGdiState(obj);
    if (!st)
        return FALSE;
    // Stock objects report success and stay registered.
    if (st->stock)
        return TRUE;
    Reg().objects.erase(obj);
    qvForgetGdiWrapper(obj);
    // A selected object stays alive for its DCs until the last of them releases it.
    if (st->selectCount > 0)
        st->deletePending = true;
    else
        Destroy(obj, st->kind);
    return TRUE;
}

// Only bitmaps are described. NULL out returns the needed size. Rows have no padding, so 100
// pixels at 24 bits give 300 bytes.
int GetObject(HGDIOBJ obj, int size, LPVOID out) {
    QVBitmapData* b = qvBitmap(obj);
    if (!b)
        return 0;
    if (!out)
        return (int)sizeof(BITMAP);
    if (size < (int)sizeof(BITMAP))
        return 0;
    BITMAP bm{};
    bm.bmWidth = b->surface.width;
    bm.bmHeight = b->surface.height;
    bm.bmWidthBytes = b->surface.width * (b->bitsPixel / 8);
    bm.bmPlanes = 1;
    bm.bmBitsPixel = b->bitsPixel;
    std::memcpy(out, &bm, sizeof bm);
    return (int)sizeof(BITMAP);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Unknown styles fail. Widths are clamped to 1..256, so 0 becomes 1.
    if (style != PS_SOLID && style != PS_DOT && style != PS_NULL)
        return nullptr;
    auto pen = std::make_unique<QVPenData>();
    pen->style = style;
    pen->width = std::clamp(width, 1, 256);
    pen->color = color & 0xFFFFFF;
    return Register(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<QVBrushData>();
    brush->color = color & 0xFFFFFF;
    return Register(std::move(brush));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf)
        return nullptr;
    auto font = std::make_unique<QVFontData>();
    font->logfont = *lf;
    // Forces the copied face name to end within the array.
    font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
    return Register(std::move(font));
}

// The face is resolved on first use and then kept by the font.
QVFontFace& qvFontFace(QVFontData* font) {
    if (!font->face)
        font->face = qvResolveFontFace(font->logfont);
    return *font->face;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    QVDCObject* dc = qvDC(hdc);
    QVCanvas cv;
    if (!dc || !qvCanvas(dc, cv))
        return CLR_INVALID;
    // Adding the origin in 64 bits cannot overflow before the clip test.
    int64_t sx = (int64_t)x + cv.ox, sy = (int64_t)y + cv.oy;
    if (sx < cv.clip.left || sx >= cv.clip.right || sy < cv.clip.top || sy >= cv.clip.bottom)
        return CLR_INVALID;
    cv.surface->Row((int)sy)[sx] = color & 0xFFFFFF;
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    QVDCObject* dc = qvDC(hdc);
    QVCanvas cv;
    if (!dc || !qvCanvas(dc, cv))
        return CLR_INVALID;
    int64_t sx = (int64_t)x + cv.ox, sy = (int64_t)y + cv.oy;
    if (sx < cv.clip.left || sx >= cv.clip.right || sy < cv.clip.top || sy >= cv.clip.bottom)
        return CLR_INVALID;
    return cv.surface->Row((int)sy)[sx];
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return CLR_INVALID;
    // Returns the previous color. The stored value has its top byte cleared.
    return std::exchange(dc->textColor, color & 0xFFFFFF);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return CLR_INVALID;
    return std::exchange(dc->bkColor, color & 0xFFFFFF);
}

int SetBkMode(HDC hdc, int mode) {
    QVDCObject* dc = qvDC(hdc);
    // An unknown mode returns 0 and leaves the current mode unchanged.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    return std::exchange(dc->bkMode, mode);
}

int GetDeviceCaps(HDC hdc, int index) {
    QVDCObject* dc = qvDC(hdc);
    if (!dc)
        return 0;
    // A memory DC always has a bitmap: the stock one or one selected later.
    QVSurface* s = dc->external ? dc->external : &dc->bitmap->surface;
    switch (index) {
    case HORZRES:
        return s->width;
    case VERTRES:
        return s->height;
    case BITSPIXEL:
        // Reports 32 bits and 96 DPI whatever the selected bitmap's recorded depth.
        return 32;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}
