#pragma once

// The strip above the rows: holds the visible window of the clip (range, first visible sample,
// visible length) and shows it as a thumb whose edges zoom and whose body scrolls.

#include "QVTMScrollEventInterface.h"

#include "qvplatform/gdi.h"
#include "qvplatform/wnd.h"

class QV_EXPORT CQVTMScroll : public CWnd {
public:
    // Drag modes, which are also the zone codes of a pointer x.
    enum {
        ZONE_NONE = 0,
        ZONE_PAGE_LEFT,
        ZONE_LEFT_EDGE,
        ZONE_THUMB,
        ZONE_RIGHT_EDGE,
        ZONE_PAGE_RIGHT
    };
    static constexpr UINT_PTR REPEAT_TIMER = 200;

    CQVTMScroll();
    ~CQVTMScroll() override;

    void SetEventInterface(CQVTMScrollEventInterface* p) { m_pNotify = p; }
    BOOL LoadBitmaps();
    BOOL CreateWnd(CWnd* pParent, CRect* pRect);
    void Resize(CRect& rc);
    int HitTestZone(int x);
    void BeginDrag(int x);
    void DragTo(int x);
    void RenderBar();

    DWORD m_dwRangeMin = 0;
    DWORD m_dwRangeMax = 0;
    DWORD m_dwPos = 0;
    DWORD m_dwPage = 0;
    int m_nThumbX = 0;
    int m_nThumbWidth = 0;
    int m_nDragMode = 0;
    int m_nLastX = 0;
    int m_nGrabOffset = 0;
    int m_nZone[5] = {};
    BOOL m_bRedraw = TRUE;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldMemBitmap = nullptr;
    RECT m_rcClient = {};
    CQVTMScrollEventInterface* m_pNotify = nullptr;
    int m_nMinThumbWidth = 0;
    CBitmap m_bmpLeft;
    CBitmap m_bmpRight;
    CBitmap m_bmpMiddle;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    int Width() const { return m_rcClient.right - m_rcClient.left; }
    void Notify();
    void SetZoneCursor(int zone);
    void UpdateWindowFromThumb(bool recomputePage);
};
