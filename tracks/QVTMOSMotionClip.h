#pragma once

// The motion clip row: every key of the clip's motion clip list is a named block of loops of one
// cycle. Other rows show the blocks' spans as a translucent overlay and read them to keep keys
// under a clip from being picked.

#include "QVTMBlockTrack.h"

class QV_EXPORT CQVTMOSMotionClip : public CQVTMBlockTrack {
public:
    CQVTMOSMotionClip();

    void DrawTrack() override;
    BOOL InitResources() override;
    BOOL UpdateItems(int nMode) override;
    int HitTest(CPoint* pPoint) override;

    void DrawClip(CDC* pDC, POINT* pPoint, DWORD dwParam2, double dCycle, BOOL bSelected,
                  const CString& strName);
    void InitNameFont();

    CStringArray m_arrClipNames;
    LOGFONTW m_lfName = {};
    COLORREF m_crName = 0;
    // Path of the clip file being dragged over the frame; the frame's.
    const WCHAR* m_pszDragFile = nullptr;

protected:
    BOOL GetScaleCycleMs(int nItem, double& dMs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // Names are drawn with one font, made with the name's LOGFONT and kept.
    CFont m_fontName;
    int m_nNameCharWidth = 0;
};
