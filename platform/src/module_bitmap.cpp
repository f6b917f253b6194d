/*
 * Turns a picture from a module's resource pack into a bitmap, widening each packed 3-byte RGB
 * triple into one COLORREF; the CBitmap member picks the module through AfxFindResourceHandle.
 */
#include "gdi_internal.h"
#include "module_internal.h"
#include "qvplatform/gdi.h"

HBITMAP LoadBitmap(HINSTANCE module, UINT id) {
    const QVModuleObject* m = qvResolveModule(module);
    if (!m)
        return nullptr;
    auto it = m->resources.pictures.find(id);
    if (it == m->resources.pictures.end())
        return nullptr;
    const QVResourcePicture& picture = it->second;
    std::vector<COLORREF> pixels((size_t)picture.width * (size_t)picture.height);
    const uint8_t* rgb = picture.rgb.data();
    // The parser stores exactly width*height*3 bytes per picture, which is what this loop
    // consumes.
    for (COLORREF& p : pixels) {
        p = RGB(rgb[0], rgb[1], rgb[2]);
        rgb += 3;
    }
    return qvCreateBitmapFromPixels(picture.width, picture.height, pixels.data());
}

BOOL CBitmap::LoadBitmap(UINT id) {
    HBITMAP bitmap = ::LoadBitmap(AfxFindResourceHandle(id, RT_BITMAP), id);
    if (!bitmap)
        return FALSE;
    // If attaching fails, the bitmap just created is deleted rather than left orphaned.
    if (!Attach(bitmap)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    return TRUE;
}
