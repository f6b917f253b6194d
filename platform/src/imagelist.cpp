// Image lists keep a copy of every image with the mask colour it was added with. Drawing skips
// pixels of that colour when the list was made with ILC_MASK or the draw asks for
// ILD_TRANSPARENT; otherwise the image is copied whole.

#include "gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <utility>

CImageList::~CImageList() {
    DeleteImageList();
}

// grow is not used. The reservation covers at most 256 images (16x16 with initial 10 reserves 2560
// pixels) and is skipped when it exceeds the pixel cap; masks are not reserved.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)grow;
    if (m_hImageList || cx <= 0 || cy <= 0 || cx > QV_MAX_BITMAP_SIDE || cy > QV_MAX_BITMAP_SIDE)
        return FALSE;
    auto list = std::make_unique<QVImageListObject>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    int64_t reserve = (int64_t)std::clamp(initial, 0, 256) * cx * cy;
    if (reserve <= QV_MAX_BITMAP_PIXELS)
        list->pixels.reserve((size_t)reserve);
    m_hImageList = qvRegisterImageList(std::move(list));
    return TRUE;
}

// The handle is cleared first, so a second call passes null on.
BOOL CImageList::DeleteImageList() {
    HIMAGELIST h = std::exchange(m_hImageList, nullptr);
    return qvDestroyImageList(h) ? TRUE : FALSE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    QVImageListObject* list = qvImageList(m_hImageList);
    QVBitmapData* bmp = bitmap ? qvBitmap(bitmap->m_hObject) : nullptr;
    if (!list || !bmp)
        return -1;
    const QVSurface& s = bmp->surface;
    // Each cx-wide column of the bitmap is one image and leftover columns are dropped, so a
    // 100-pixel-wide bitmap with cx 16 adds 6 images. A bitmap narrower than cx, or a total over
    // the pixel cap, adds nothing and returns -1.
    const int added = s.width / list->cx;
    const int64_t imagePixels = (int64_t)list->cx * list->cy;
    if (added == 0 || (int64_t)(list->count + added) * imagePixels > QV_MAX_BITMAP_PIXELS)
        return -1;
    mask &= 0xFFFFFF;
    // Rows past cy are ignored.
    const int rows = std::min(s.height, list->cy);
    size_t at = list->pixels.size();
    // Rows the bitmap does not have take the mask colour.
    list->pixels.resize(at + (size_t)(added * imagePixels), mask);
    // Column block k of the bitmap becomes its own cx by cy block after the images already stored.
    for (int k = 0; k < added; ++k)
        for (int y = 0; y < rows; ++y)
            std::memcpy(list->pixels.data() + at + ((size_t)k * list->cy + y) * list->cx,
                        s.Row(y) + (size_t)k * list->cx, (size_t)list->cx * sizeof(COLORREF));
    list->masks.insert(list->masks.end(), (size_t)added, mask);
    int first = list->count;
    list->count += added;
    // The index of the first image added.
    return first;
}

int CImageList::GetImageCount() const {
    QVImageListObject* list = qvImageList(m_hImageList);
    return list ? list->count : 0;
}

BOOL CImageList::GetImageSize(int* cx, int* cy) const {
    QVImageListObject* list = qvImageList(m_hImageList);
    if (!list)
        return FALSE;
    if (cx)
        *cx = list->cx;
    if (cy)
        *cy = list->cy;
    return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) {
    QVImageListObject* list = qvImageList(m_hImageList);
    QVDCObject* target = dc ? qvDC(dc->m_hDC) : nullptr;
    if (!list || !target || index < 0 || index >= list->count)
        return FALSE;
    QVCanvas cv;
    RECT r;
    int64_t x = (int64_t)pt.x, y = (int64_t)pt.y;
    // Only bad arguments fail; an image that falls outside the clip draws nothing and still
    // succeeds.
    if (!qvCanvas(target, cv) ||
        !qvClipRect(x + cv.ox, y + cv.oy, x + cv.ox + list->cx, y + cv.oy + list->cy, cv.clip, r))
        return TRUE;
    const bool transparent = (style & ILD_TRANSPARENT) || (list->flags & ILC_MASK);
    const COLORREF mask = list->masks[(size_t)index];
    const COLORREF* image = list->pixels.data() + (size_t)index * list->cx * list->cy;
    const int64_t ix = x + cv.ox, iy = y + cv.oy;
    const size_t n = (size_t)(r.right - r.left);
    for (int py = r.top; py < r.bottom; ++py) {
        // Starts at the first visible row and column of the image after clipping.
        const COLORREF* s = image + (py - iy) * list->cx + (r.left - ix);
        COLORREF* d = cv.surface->Row(py) + r.left;
        if (!transparent) {
            std::memcpy(d, s, n * sizeof(COLORREF));
            continue;
        }
        // Pixels exactly equal to the image's mask colour leave the surface as it was.
        for (size_t i = 0; i < n; ++i)
            if (s[i] != mask)
                d[i] = s[i];
    }
    return TRUE;
}
