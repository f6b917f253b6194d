#pragma once

// One row of the timeline: its window and off-screen pictures, the sample/pixel mapping, the
// background with the selection band, the cursor, play and overlap lines, the motion clip overlay
// and the item list a row class fills from the project data.

#include "frame/QVTMFrameEventInterface.h"
#include "support/ResourceDLL.h"

#include "qvdatalib/QVDOMemRecords.h"
#include "qvplatform/carray.h"
#include "qvplatform/gdi.h"
#include "qvplatform/wnd.h"

struct _QVTMTRACKITEM {
    int nOrder = -1;
    int nX = 0;
    int nState = 0; // 0 outside the view, 1 shown, 2 selected
    DWORD nStartSample = 0;
    DWORD nEndSample = 0;
    int nParam1 = 0;
    int nParam2 = 0;
    double dParam = 0.0;
    int nKeyFlags = 0;
};

enum { ITEM_HIDDEN = 0, ITEM_SHOWN = 1, ITEM_SELECTED = 2 };

typedef CArray<_QVTMTRACKITEM, _QVTMTRACKITEM> CQVTMItemArray;

constexpr DWORD QV_NO_SAMPLE = 0xFFFFFFFF;

class QV_EXPORT CQVTMTrackBase : public CWnd {
public:
    CQVTMTrackBase();
    ~CQVTMTrackBase() override;

    virtual void DrawTrack();
    virtual void DrawCursor();
    virtual BOOL InitResources();
    virtual BOOL ReleaseResources() { return TRUE; }
    virtual BOOL UpdateItems(int nMode);
    virtual int HitTest(CPoint* pPoint);

    BOOL CreateTrackWindow(CWnd* pFrame, const CRect& rect);
    void SetFrame(CQVTMFrameEventInterface* pFrame) { m_pFrame = pFrame; }
    void Resize(const CRect& rect);
    void Place(const CRect& rect);
    void PrepareCache(int nMode);
    void GetSelectedRange(int& nFirst, int& nLast) const;
    int FindItemAtSample(DWORD dwSample, int nLimit) const;
    void DrawOverlap();
    void DrawPlayLine(CDC* pDC);
    void DrawMotionClipOverlay();

    // Keyboard edits of the row (Delete, Ctrl+C, Ctrl+X, Ctrl+V); the frame's delete comes here
    // too.
    void OnKey(BOOL bCtrl, BOOL bShift, UINT nKey);
    // Reports the cut of the selection, after the frame copied it.
    void Cut();
    // The Property (9) and Profile Edit (10) menu entries.
    void OnMenuCommand(UINT nCommand);
    // One step of moving the selected items: reports the distance in ms since the last step.
    void DragItems(UINT nCode, POINT* pPoint);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Recomputes the drawing size and range from the client rectangle and the pushed window.
    void UpdateDrawMetrics();
    // Pixel x of a sample for drawing, -1 before the view; never beyond the client's right.
    int SampleToX(DWORD dwSample) const;
    // Sample under a pixel x, for the mouse.
    DWORD XToSample(int x) const;
    // Pixel x of an item start; negative before the view, within +-0x3FFFFFFF.
    int ItemX(DWORD dwSample) const;

    int m_nTrackIndex = 0;
    BOOL m_bRedraw = TRUE;
    HDC m_hMemDC = nullptr;
    HBITMAP m_hMemBitmap = nullptr;
    HGDIOBJ m_hOldMemBitmap = nullptr;
    RECT m_rcClient = {};
    HDC m_hCacheDC = nullptr;
    HBITMAP m_hCacheBitmap = nullptr;
    HGDIOBJ m_hOldCacheBitmap = nullptr;
    DWORD m_nStartSample = 0;
    DWORD m_nEndSample = 0;
    DWORD m_nSelStart = QV_NO_SAMPLE;
    DWORD m_nSelEnd = QV_NO_SAMPLE;
    BOOL m_bAutoScroll = FALSE;
    BOOL m_bActive = FALSE;
    int m_nScrollDir = 0;
    DWORD m_nOverlapPos = QV_NO_SAMPLE;
    _QVDOMemClip* m_pClip = nullptr;
    CResourceDLL* m_pResource = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    DWORD m_nDrawStart = 0;
    DWORD m_nDrawEnd = 0;
    int m_nDrawRange = 0;
    int m_nSelX1 = 0;
    int m_nSelX2 = 0;
    int m_nHitItem = -1;
    int m_nHitItem2 = -1;
    DWORD m_nPlayPos = 0;
    BOOL m_bPlaying = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bDragMoved = FALSE;
    POINT m_ptDragLast = {};
    int m_nTrackHeight = 0;
    BOOL m_bVisible = FALSE;
    BOOL m_bLastVisible = FALSE;
    BITMAP m_bmBack = {};
    CDC* m_pBackDC = nullptr;
    CDC* m_pSelBackDC = nullptr;
    UINT m_nBackBitmapID = 0;
    UINT m_nSelBackBitmapID = 0;
    CBitmap* m_pBottomBitmap = nullptr;
    COLORREF m_crPlayLine = 0;
    COLORREF m_crCursor = 0;
    // Made once the colours are read, for every paint after.
    CPen m_penPlayLine;
    CPen m_penCursor;
    int m_nClipAlpha = 0;
    int m_nClipEdgeAlpha = 0;
    COLORREF m_crClip = 0;
    int m_nOverlapAlpha = 0;
    COLORREF m_crOverlap = 0;
    CQVTMFrameEventInterface* m_pFrame = nullptr;
    CQVTMItemArray m_arrItems;
    // The items before a rebuild, for the modes that carry states over; one array for the row's
    // life, so a rebuild reuses its memory.
    CQVTMItemArray m_arrKept;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

    // The point lies on a motion clip span: by the start of the item under it, else by the
    // sample under it.
    bool OnMotionClipSpan(CPoint point);
    // A press on an item may start a drag of the selected items: on a selected item the
    // selection stays and the row takes the mouse; any other press selects as the base does.
    void PressItems(UINT nFlags, CPoint point, int nHit);
    // The packed range of the selected items (first * 65536 + last), -1 when none is selected.
    long PackedSelection() const;
    // The selection is a range, not a point and not empty.
    bool HasRange() const;
    // -1, 0 or +1: the x lies left of, inside or right of the row.
    int ScrollDirection(int x) const;
    // Items under a motion clip are not for the other rows' double and right clicks.
    bool BlockedByMotionClip(DWORD dwSample);
    int TrackSlot() const;
    // The start every rebuild shares: FALSE when nothing can be built; else the old items are kept
    // in m_arrKept for modes 1 and 2, the list is emptied and the selection's ends come out
    // ordered.
    BOOL BeginRebuild(int nMode, DWORD& selMin, DWORD& selMax);
    // A key's state from the selection [selMin, selMax] and the view; keys that follow a motion
    // clip (nKeyFlags) are always shown. Inline: it runs once per key of every rebuild.
    int KeyItemState(const _QVTMTRACKITEM& item, DWORD selMin, DWORD selMax) const {
        if (item.nKeyFlags)
            return ITEM_SHOWN;
        if (selMin != selMax && selMin <= item.nStartSample && item.nStartSample <= selMax)
            return ITEM_SELECTED;
        if (item.nX >= 0 && item.nX <= m_rcClient.right)
            return ITEM_SHOWN;
        return ITEM_HIDDEN;
    }
    // The end every key rebuild shares: mode 1 takes the kept states back (FALSE when the count
    // changed), mode 2 selects the items whose start is new.
    BOOL CarryKeptStates(int nMode);
    // A release after a press the row swallowed (on a motion clip): it only ends the gesture.
    void EndSwallowedRelease(UINT nFlags, CPoint point);

    // A clip with audio is bound.
    bool IsBound() const { return m_pClip && m_pClip->pWave; }
    // Blends a band of colour over the off-screen picture, clipped to it.
    void BlendBand(int x, int width, COLORREF color, int alpha);

private:
    void ReplaceOffscreenBitmaps();
    void ReleaseOffscreenPictures();

    HBITMAP m_hBackBitmap = nullptr;
    HBITMAP m_hSelBackBitmap = nullptr;
    HGDIOBJ m_hOldBack = nullptr;
    HGDIOBJ m_hOldSelBack = nullptr;
    // One solid picture reused by every translucent band.
    HDC m_hFillDC = nullptr;
    HBITMAP m_hFillBitmap = nullptr;
    HGDIOBJ m_hOldFillBitmap = nullptr;
    COLORREF m_crFill = CLR_INVALID;
    // The fill picture's size, asked once per picture instead of once per band.
    BITMAP m_bmFill = {};
};
