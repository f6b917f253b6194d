#pragma once

// The expression keys: an icon per key and, in the band below, a bar showing its level, whose top
// can be dragged to change the level of the selected keys.

#include "QVTMTrackBase.h"

class QV_EXPORT CQVTMOSExpression : public CQVTMTrackBase {
public:
    void DrawTrack() override;
    BOOL InitResources() override;
    BOOL UpdateItems(int nMode) override;
    int HitTest(CPoint* pPoint) override;

    // The item whose level handle lies under the point, -1 for none; pRect receives its bar.
    int HitTestLevel(CPoint* pPoint, RECT* pRect);
    // The filled part of one level bar, with its top line.
    void DrawLevel(CDC* pDC, RECT* pRect, int nLevel, CBrush* pBrush, CPen* pPen);

    CImageList m_imlIcon;
    CImageList m_imlLevel;
    int m_nLevelHalfWidth = 0;
    int m_nIconHalfWidth = 0;
    // The item whose level is being dragged, -1 for none.
    int m_nLevelItem = -1;
    // The level band under the icons is shown.
    BOOL m_bShowLevels = TRUE;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    void DrawPass(CDC* pDC, int nState);
    // The items a level gesture applies to, packed: the selection, or the grabbed item twice.
    DWORD LevelTargets() const;

    // Made once: index 0 for shown keys, 1 for selected ones.
    CBrush m_brLevel[2];
    CPen m_penLevel[2];
};
