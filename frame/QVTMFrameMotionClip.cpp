/*
 * Answers questions about the motion clip row's items: whether a sample range lies inside one
 * clip, and where the item array is for the host. It also updates other rows to match:
 * UpdateKeyStatebyClip sets each visible item of a row to selected or shown, using the clip row's
 * sample selection and its selected clips.
 */
#include "QVTMFrame.h"

#include "tracks/QVTMOSMotionClip.h"

#include <algorithm>

int CQVTMFrame::IsOnMotionClip(DWORD dwStart, DWORD dwEnd) {
    if (!HasAudio())
        return FALSE;
    const CQVTMItemArray& clips = MotionClip()->m_arrItems;
    for (int i = 0; i < clips.GetSize(); ++i) {
        // The range must lie wholly inside one clip, ends included: for a clip from 100 to 400,
        // 150 to 300 matches and 50 to 300 does not.
        if (clips[i].nStartSample <= dwStart && dwEnd <= clips[i].nEndSample)
            return TRUE;
    }
    return FALSE;
}

void* CQVTMFrame::GetMotionClipItem() {
    return HasAudio() && MotionClip() ? &MotionClip()->m_arrItems : nullptr;
}

void CQVTMFrame::UpdateKeyStatebyClip(UINT nTrack) {
    // Nothing changes unless the clip row is active.
    if (!HasAudio() || nTrack >= 10 || !MotionClip()->m_bActive)
        return;
    const CQVTMTrackBase* clipRow = MotionClip();
    const DWORD lo = std::min(clipRow->m_nSelStart, clipRow->m_nSelEnd);
    const DWORD hi = std::max(clipRow->m_nSelStart, clipRow->m_nSelEnd);
    // The clip row reads its own items only through a copy.
    CQVTMItemArray copy;
    if (nTrack == TRACK_MOTION_CLIP)
        copy.Copy(clipRow->m_arrItems);
    const CQVTMItemArray& clips = nTrack == TRACK_MOTION_CLIP ? copy : clipRow->m_arrItems;

    CQVTMItemArray& items = m_pTrack[nTrack]->m_arrItems;
    for (int i = 0; i < items.GetSize(); ++i) {
        _QVTMTRACKITEM& item = items[i];
        // Hidden items keep their state.
        if (item.nState == ITEM_HIDDEN)
            continue;
        if (clips.GetSize() == 0) {
            // Without clips a range leaves the row's own state.
            if (lo == hi)
                item.nState = ITEM_SHOWN;
            continue;
        }
        const DWORD s = item.nStartSample;
        // An item is selected when its start sample falls inside a sample range that has extent:
        // with lo 200 and hi 500, an item starting at 300 is selected; with lo == hi, none is
        // selected this way.
        bool selected = lo != hi && lo <= s && s <= hi;
        // A key marked for it follows the selected clip it lies on.
        for (int c = 0; !selected && item.nKeyFlags && c < clips.GetSize(); ++c) {
            selected = clips[c].nState == ITEM_SELECTED && clips[c].nStartSample <= s &&
                       s <= clips[c].nEndSample;
        }
        item.nState = selected ? ITEM_SELECTED : ITEM_SHOWN;
    }
}
