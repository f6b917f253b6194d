/*
 * Keeps the ten tracks' selections, active flags and item states consistent, and maps samples to
 * the scroll bar's pixels. A selection is anchored on every track by OnSelectStart. OnSelectEnd
 * then decides its group through InGroup: the wave row covers every row, the motion clip row
 * covers all rows except wave and viseme, and any other row covers only itself. OnSelectRelease
 * and OnSelectTrackItems narrow the selection to one row through ActivateOnly. Millisecond entry
 * points convert through the bound clip's wave, and most paths end with RefreshItems or
 * WaitForUpdate and a selection-changed event.
 */
#include "QVTMFrame.h"

#include "scrollbar/QVTMScroll.h"
#include "support/WaveData.h"
#include "tracks/QVTMTrackBase.h"

#include <algorithm>

namespace {
// Members of the selection group that a selection on track t covers.
bool InGroup(int t, int member) {
    // For example, a selection started on TRACK_MOTION_CLIP covers neither TRACK_WAVE nor
    // TRACK_VISEME.
    if (t == TRACK_WAVE)
        return true;
    if (t == TRACK_MOTION_CLIP)
        return member != TRACK_WAVE && member != TRACK_VISEME;
    return member == t;
}
} // namespace

void CQVTMFrame::RefreshItemsFocused(int nTrack) {
    // Passes 1 only to the focused track. The motion clip track is updated last, after all the
    // others.
    for (int i = 0; i < 10; ++i) {
        if (i != TRACK_MOTION_CLIP)
            m_pTrack[i]->UpdateItems(i == nTrack ? 1 : 0);
    }
    m_pTrack[TRACK_MOTION_CLIP]->UpdateItems(nTrack == TRACK_MOTION_CLIP ? 1 : 0);
}

void CQVTMFrame::ActivateOnly(int nTrack) {
    // Clears every selection and leaves only nTrack active; all ten tracks are dereferenced, so
    // none may be null.
    for (int i = 0; i < 10; ++i) {
        m_pTrack[i]->m_nSelStart = m_pTrack[i]->m_nSelEnd = QV_NO_SAMPLE;
        m_pTrack[i]->m_bActive = i == nTrack;
    }
    RefreshItemsFocused(nTrack);
}

void CQVTMFrame::OnSelectStart(int nTrack, DWORD dwSample, BOOL bSilent) {
    if (!IsApplied())
        return;
    // The anchor goes to every track; the group the selection covers is only decided in
    // OnSelectEnd.
    for (auto* track : m_pTrack)
        track->m_nSelStart = dwSample;
    if (!bSilent)
        OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
}

void CQVTMFrame::OnSelectEnd(int nTrack, DWORD dwSample, BOOL bSilent) {
    if (!IsApplied())
        return;
    for (int i = 0; i < 10; ++i) {
        CQVTMTrackBase* track = m_pTrack[i];
        // Tracks in the group take the end sample and, if they have no anchor yet, use the end as
        // their start too; tracks outside the group are cleared and deactivated.
        if (InGroup(nTrack, i)) {
            track->m_nSelEnd = dwSample;
            if (track->m_nSelStart == QV_NO_SAMPLE)
                track->m_nSelStart = track->m_nSelEnd;
            track->m_bActive = TRUE;
        } else {
            track->m_nSelStart = track->m_nSelEnd = QV_NO_SAMPLE;
            track->m_bActive = FALSE;
        }
    }
    RefreshItems(0);
    WaitForUpdate(FALSE);
    if (!bSilent)
        OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
}

void CQVTMFrame::OnSelectRelease(int nTrack, BOOL bKeep) {
    if (!IsApplied() || nTrack < 0 || nTrack >= 10)
        return;
    CQVTMTrackBase* track = m_pTrack[nTrack];
    // An empty selection, a wave row selection or a kept motion clip selection stays as it is and
    // only triggers a notification.
    if (track->m_nSelStart == track->m_nSelEnd || nTrack == TRACK_WAVE ||
        (nTrack == TRACK_MOTION_CLIP && bKeep)) {
        OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
        return;
    }
    // Any other selection collapses to an active single row with no sample range, because
    // ActivateOnly clears it.
    ActivateOnly(nTrack);
    OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
    WaitForUpdate(FALSE);
}

void CQVTMFrame::OnSelectTrackItems(int nTrack, int nFirst, int nLast) {
    if (!IsApplied() || nTrack < 0 || nTrack >= 10)
        return;
    if (nTrack == TRACK_WAVE) {
        OnEvent(TMEV_SELECTION_CHANGED, 0, 0, 0);
        return;
    }
    CQVTMItemArray& items = m_pTrack[nTrack]->m_arrItems;
    const int n = items.GetSize();
    // A bad index leaves every item state as it was, but listeners are still notified.
    if (nFirst < 0 || nLast < 0 || nFirst >= n || nLast >= n) {
        OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
        return;
    }
    // Works in either order: first 7 and last 3 select items 3 to 7, other items become shown, and
    // hidden items stay hidden.
    const int low = std::min(nFirst, nLast), high = std::max(nFirst, nLast);
    for (int i = 0; i < n; ++i) {
        if (items[i].nState != ITEM_HIDDEN)
            items[i].nState = (i >= low && i <= high) ? ITEM_SELECTED : ITEM_SHOWN;
    }
    ActivateOnly(nTrack);
    WaitForUpdate(FALSE);
    OnEvent(TMEV_SELECTION_CHANGED, nTrack, 0, 0);
}

void CQVTMFrame::OnRelease(int nTrack) {
    if (!IsApplied() || nTrack < 0 || nTrack >= 10)
        return;
    ActivateOnly(nTrack);
    CQVTMItemArray clips;
    // Copied before the loop, so when nTrack is the motion clip row the clips being tested are not
    // the items being changed.
    clips.Copy(m_pTrack[TRACK_MOTION_CLIP]->m_arrItems);
    CQVTMItemArray& items = m_pTrack[nTrack]->m_arrItems;
    for (int i = 0; i < items.GetSize(); ++i) {
        if (items[i].nState == ITEM_HIDDEN)
            continue;
        for (int c = 0; c < clips.GetSize(); ++c) {
            // Inclusive on both ends: an item starting exactly at a clip's end sample becomes
            // shown.
            if (clips[c].nStartSample <= items[i].nStartSample &&
                items[i].nStartSample <= clips[c].nEndSample) {
                items[i].nState = ITEM_SHOWN;
                break;
            }
        }
    }
    WaitForUpdate(FALSE);
}

void CQVTMFrame::OnTrackPosition(int nTrack, DWORD dwSample) {
    if (!IsApplied() || nTrack < 0 || nTrack >= 10)
        return;
    CQVTMScroll* bar = m_pScroll;
    // The last window start that still fits a full page; a page longer than the range gives 0.
    const DWORD last = bar->m_dwPage > bar->m_dwRangeMax ? 0 : bar->m_dwRangeMax - bar->m_dwPage;
    if (dwSample > last)
        dwSample = last;
    const int W = bar->m_rcClient.right - bar->m_rcClient.left;
    const DWORD range = bar->m_dwRangeMax - bar->m_dwRangeMin;
    const int t = bar->m_nThumbWidth;
    // Rounded to the nearest pixel using 64-bit math: W 1000, range 48000 and sample 12000 give
    // (12000000 + 24000) / 48000 = 250.
    int x = range ? (int)(((uint64_t)(uint32_t)W * dwSample + range / 2) / range) : 0;
    // Keeps the whole thumb inside the bar, then clamps x to 0 for a thumb wider than the bar.
    if (x + t > W)
        x = W - t;
    if (x < 0)
        x = 0;
    bar->m_dwPos = dwSample;
    bar->m_nThumbX = x;
    bar->m_nThumbWidth = t;
    bar->m_bRedraw = TRUE;
    bar->Invalidate(FALSE);
    bar->UpdateWindow();

    PushWindow(bar->m_dwPos, bar->m_dwPos + bar->m_dwPage);
    // Scroll direction 1 stretches each grouped row's selection to its end sample, -1 to its start
    // sample, and 0 leaves the selection as it is.
    const int dir = m_pTrack[nTrack]->m_nScrollDir;
    for (int i = 0; i < 10; ++i) {
        CQVTMTrackBase* track = m_pTrack[i];
        if (!InGroup(nTrack, i)) {
            track->m_bActive = FALSE;
            continue;
        }
        track->m_bActive = TRUE;
        if (dir == 1)
            track->m_nSelEnd = track->m_nEndSample;
        else if (dir == -1)
            track->m_nSelEnd = track->m_nStartSample;
    }
    RefreshItems(0);
    WaitForUpdate(FALSE);
}

void CQVTMFrame::GetPlayPosition(DWORD& dwPos) {
    // QV_NO_SAMPLE while no clip is applied.
    dwPos = IsApplied() ? m_pTrack[TRACK_WAVE]->m_nPlayPos : QV_NO_SAMPLE;
}

BOOL CQVTMFrame::SetPlayPosition(int nMs) {
    if (!HasAudio())
        return FALSE;
    // Past the end is rejected. A negative time is accepted and clears the play position to
    // QV_NO_SAMPLE.
    if (nMs > (int)GetDurationMs(m_pClip->pWave))
        return FALSE;
    const DWORD p = nMs < 0 ? QV_NO_SAMPLE : MsToSamples(m_pClip->pWave, nMs);
    for (auto* track : m_pTrack)
        track->m_nPlayPos = p;
    WaitForUpdate(TRUE);
    return TRUE;
}

BOOL CQVTMFrame::SetOverlapPosition(int nMs) {
    if (!HasAudio())
        return FALSE;
    DWORD p = QV_NO_SAMPLE;
    // Unlike the play position, an out-of-range time still returns TRUE and clears the overlap
    // position.
    if (nMs >= 0 && nMs <= (int)GetDurationMs(m_pClip->pWave))
        p = MsToSamples(m_pClip->pWave, nMs);
    for (auto* track : m_pTrack)
        track->m_nOverlapPos = p;
    WaitForUpdate(FALSE);
    return TRUE;
}

void CQVTMFrame::CopyGraph(UINT nMode) {
    if (!IsApplied())
        return;
    // With the motion clip row active, selections are cleared and selected clips are set back to
    // shown before any cache is built.
    if (GetActiveTrack() == TRACK_MOTION_CLIP) {
        ClearSelections();
        CQVTMItemArray& clips = m_pTrack[TRACK_MOTION_CLIP]->m_arrItems;
        for (int i = 0; i < clips.GetSize(); ++i) {
            if (clips[i].nState == ITEM_SELECTED)
                clips[i].nState = ITEM_SHOWN;
        }
    }
    for (int i = 0; i < 10; ++i) {
        if (i != TRACK_MOTION_CLIP)
            m_pTrack[i]->PrepareCache((int)nMode);
    }
    m_pTrack[TRACK_MOTION_CLIP]->PrepareCache((int)nMode);
}

BOOL CQVTMFrame::GetOSSelection(int& nStartMs, int& nEndMs) {
    if (!HasAudio())
        return FALSE;
    return GetTrackSelection(TRACK_WAVE, nStartMs, nEndMs);
}

BOOL CQVTMFrame::SetOSSelection(int nStartMs, int nEndMs) {
    if (!HasAudio())
        return FALSE;
    // Uses the wave row, so the selection spans every track.
    OnSelectStart(TRACK_WAVE, MsToSamples(m_pClip->pWave, nStartMs), FALSE);
    OnSelectEnd(TRACK_WAVE, MsToSamples(m_pClip->pWave, nEndMs), FALSE);
    return TRUE;
}

BOOL CQVTMFrame::GetTrackSelection(UINT nTrack, int& nStartMs, int& nEndMs) {
    if (!HasAudio() || nTrack >= 10)
        return FALSE;
    const CQVTMTrackBase* track = m_pTrack[nTrack];
    // With no anchor, returns TRUE with both ends set to -1.
    if (track->m_nSelStart == QV_NO_SAMPLE) {
        nStartMs = nEndMs = -1;
        return TRUE;
    }
    nStartMs = (int)SamplesToMs(m_pClip->pWave, track->m_nSelStart);
    // An anchor without an end yet reads as a point.
    nEndMs = track->m_nSelEnd == QV_NO_SAMPLE ? nStartMs
                                              : (int)SamplesToMs(m_pClip->pWave, track->m_nSelEnd);
    // Sorted, so a selection dragged backwards still gives start <= end.
    if (nStartMs > nEndMs)
        std::swap(nStartMs, nEndMs);
    return TRUE;
}

void CQVTMFrame::GetFirstAndLastSelectedItemID(UINT nTrack, int& nFirst, int& nLast,
                                               CArray<int, int>* pStates) {
    // Stays -1, -1 for a bad or missing track. pStates is emptied and then filled with one state
    // per item in array order.
    nFirst = nLast = -1;
    if (nTrack >= 10 || !m_pTrack[nTrack])
        return;
    const CQVTMTrackBase* track = m_pTrack[nTrack];
    track->GetSelectedRange(nFirst, nLast);
    if (pStates) {
        pStates->RemoveAll();
        pStates->FreeExtra();
        for (int i = 0; i < track->m_arrItems.GetSize(); ++i)
            pStates->Add(track->m_arrItems[i].nState);
    }
}

void CQVTMFrame::OnLButtonDblClk(UINT, CPoint point) {
    m_bDblClk = TRUE;
    int y = point.y;
    int row = -1;
    // Finds the row under y by subtracting row heights in display order; the wave row also counts
    // its scroll bar.
    for (int pos = 0; pos < 10 && row < 0; ++pos) {
        const int t = m_nDisplayOrder[pos];
        CQVTMTrackBase* track = m_pTrack[t];
        if (!track->m_bVisible)
            continue;
        y -= track->m_nTrackHeight + (t == TRACK_WAVE ? SCROLL_HEIGHT : 0);
        if (y < 0)
            row = t;
    }
    if (row < 0)
        return;
    CQVTMTrackBase* track = m_pTrack[row];
    track->SetFocus();
    track->SetCapture();
    // Selects the whole page on that row through the same start, end and release path a drag uses.
    OnSelectStart(row, GetStartSample(), FALSE);
    OnSelectEnd(row, GetEndSample(), FALSE);
    OnSelectRelease(row, FALSE);
    // Capture is released only if the track still holds it after the release handling.
    if (CWnd::GetCapture() == track)
        ReleaseCapture();
}
