#pragma once

// The two comic effect rows: every key of the row's list is one effect of a comic template, a block
// of plays of the template. Dragging selected effects out of the row towards the other comic row
// asks the host to move them there. The rows differ only by the data of their QVTMComicRow.

#include "QVTMBlockTrack.h"

struct QVTMComicRow;

class QV_EXPORT CQVTMOSComicEffect : public CQVTMBlockTrack {
public:
    CQVTMOSComicEffect();

    void DrawTrack() override;
    BOOL InitResources() override;
    BOOL UpdateItems(int nMode) override;
    int HitTest(CPoint* pPoint) override;

    void DrawEffect(CDC* pDC, POINT* pPoint, DWORD dwParam2, double dPlay, BOOL bSelected);

protected:
    enum class Row { Upper, Lower };
    explicit CQVTMOSComicEffect(Row row);

    BOOL GetScaleCycleMs(int nItem, double& dMs) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    CQVDOMemKey* Keys() const;
    // Selected effects dragged past the row's edge towards the other comic row.
    void AskToSwitchRows(CPoint point);

    const QVTMComicRow& m_row;
};
