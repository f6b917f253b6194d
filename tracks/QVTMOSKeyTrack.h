#pragma once

// A row of point keys drawn as small pictures: the head, eyes, shoulder and camera rows, and the
// viseme row with one picture per mouth shape. The rows differ only in the data below.

#include "QVTMTrackBase.h"

struct QVKeyRowTraits {
    CQVDOMemKey* _QVDOMemClip::*pKeys = nullptr;
    // Pictures of shown and of selected keys: one each, or one per code from the first id on.
    UINT nShownBitmap = 0;
    UINT nSelectedBitmap = 0;
    // With more than one picture per state, a key's code is its third value.
    int nPictures = 1;
    int nIconWidth = 11;
    int nIconTop = 3;
    // Stored in every item's nParam2.
    int nItemParam = 0;
    UINT nDragCode = 0;
    UINT nDropCode = 0;
    // The row reads the keys' 0x04 flag, lets the motion clips decide which keys can be picked
    // and selected, and shows the clip spans over its keys.
    bool bFollowsMotionClips = true;
};

class CQVTMOSKeyTrack : public CQVTMTrackBase {
public:
    explicit CQVTMOSKeyTrack(const QVKeyRowTraits& traits) : m_Traits(traits) {}

    void DrawTrack() override;
    BOOL InitResources() override;
    BOOL UpdateItems(int nMode) override;
    int HitTest(CPoint* pPoint) override;

    CImageList m_imlKeys;
    int m_nKeyHalfWidth = 0;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    // The key under the point (its start) or else the sample under it lies on a motion clip.
    bool PressBlockedByMotionClip(CPoint point);
    void DrawKeys(int nState);

    const QVKeyRowTraits m_Traits;
};
