/*
 * Binds a clip's audio to the ten rows and the scroll bar, then rebuilds row items after each host
 * event and reports the active row. Every method that reaches the rows needs ApplyWindow to have
 * run first. BindData sets the sample range, the thumb and the shared visible window.
 * UpdateTimeLine restores or moves selections after an edit, then calls WaitForUpdate.
 */
#include "QVTMFrame.h"

#include "scrollbar/QVTMScroll.h"
#include "support/WaveData.h"
#include "tracks/QVTMOSMotionClip.h"
#include "tracks/QVTMOSWave.h"

#include <algorithm>

namespace {
// Host ids of the rows for GetActiveAnimationTrack, by track index.
constexpr int ANIMATION_TRACK_ID[10] = {11, 0, 1, 3, 4, 5, 2, 7, 8, 6};
constexpr int MIN_THUMB = 8;
} // namespace

// The minimum thumb is the bar width that covers as many samples as the wave row has pixels read
// as milliseconds. For example, if 1000 ms is 44100 samples and the clip has 441000 samples, a
// 1000-pixel row gives 44100*1000/441000 + 2 = 102.
int CQVTMFrame::ComputeMinThumbWidth(bool capToBar) const {
    const int wt = Wave()->m_nWidth;
    int minWidth = MIN_THUMB;
    if (m_dwSampleCount != 0) {
        int64_t samples = MsToSamples(m_pClip->pWave, wt);
        minWidth =
            (int)std::clamp<int64_t>(samples * wt / m_dwSampleCount + 2, INT32_MIN, INT32_MAX);
    }
    minWidth = std::max(minWidth, MIN_THUMB);
    // With capToBar, the thumb is never wider than the bar itself.
    if (capToBar)
        minWidth =
            std::min(minWidth, (int)(m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left));
    return minWidth;
}

// Every row gets the same visible and draw window, which keeps them aligned on one time axis.
void CQVTMFrame::PushWindow(DWORD dwStart, DWORD dwEnd) {
    for (auto* track : m_pTrack) {
        track->m_nStartSample = dwStart;
        track->m_nEndSample = dwEnd;
        track->m_nDrawStart = dwStart;
        track->m_nDrawEnd = dwEnd;
        track->m_nDrawRange = (int)(dwEnd - dwStart);
    }
}

void CQVTMFrame::RefreshItems(int nMode) {
    for (int i = 0; i < 10; ++i) {
        if (i != TRACK_MOTION_CLIP)
            m_pTrack[i]->UpdateItems(nMode);
    }
    m_pTrack[TRACK_MOTION_CLIP]->UpdateItems(nMode);
}

void CQVTMFrame::ClearSelections() {
    for (auto* track : m_pTrack)
        track->m_nSelStart = track->m_nSelEnd = QV_NO_SAMPLE;
}

BOOL CQVTMFrame::BindData(_QVDOMemClip* pClip, BOOL bKeepView) {
    // A format without whole bytes per sample frame has no sample count: refused like a clip
    // without audio. Without the rows there is nothing to bind to.
    if (!IsApplied() || !pClip || !pClip->pWave || BytesPerSampleFrame(pClip->pWave) == 0)
        return FALSE;

    // The old count decides whether the view may be kept: a clip of another length always resets
    // it.
    const DWORD oldCount = m_dwSampleCount;
    m_pClip = pClip;
    for (auto* track : m_pTrack)
        track->m_pClip = pClip;
    CQVTMOSWave* wave = Wave();
    wave->m_pWave = pClip->pWave;
    const DWORD count = pClip->pWave->dwDataBytes / BytesPerSampleFrame(pClip->pWave);
    wave->m_nWaveSamples = count;
    m_dwSampleCount = count;

    const bool reset = !(bKeepView && count == oldCount);
    if (reset) {
        CQVTMScroll* bar = m_pScroll;
        const int64_t W = bar->m_rcClient.right - bar->m_rcClient.left;
        bar->m_dwRangeMin = 0;
        if (W > 0) {
            // The thumb keeps its pixel place and the samples follow it. For example, thumb x 50
            // on a 500-pixel bar over 100000 samples gives position 10000.
            bar->m_dwPos = (DWORD)((int64_t)bar->m_nThumbX * count / W);
            bar->m_dwPage = (DWORD)((int64_t)bar->m_nThumbWidth * count / W);
        }
        bar->m_dwRangeMax = count;
        bar->m_nMinThumbWidth = ComputeMinThumbWidth(true);
        bar->m_bRedraw = TRUE;
        bar->Invalidate(FALSE);

        const DWORD start = bar->m_dwPos, end = bar->m_dwPos + bar->m_dwPage;
        PushWindow(start, end);
        for (auto* track : m_pTrack) {
            track->m_nSelStart = track->m_nSelEnd = QV_NO_SAMPLE;
            track->m_bAutoScroll = FALSE;
            track->m_bActive = FALSE;
            track->m_nScrollDir = 0;
        }
        RefreshItems(0);
    }

    const CQVTMScroll* bar = m_pScroll;
    // The thumb already spans the whole bar, so unzooming would change nothing.
    const bool spansBar = bar->m_nThumbX == bar->m_rcClient.left &&
                          bar->m_nThumbX + bar->m_nThumbWidth == bar->m_rcClient.right;
    // When the view cannot be narrower than the wave row, clips of at least 10 ms are shown whole.
    if (bar->m_nMinThumbWidth >= wave->m_nWidth && GetDurationMs(pClip->pWave) >= 10.0f &&
        !spansBar)
        UnZoom();

    // A kept view needs no redraw wait.
    if (reset)
        WaitForUpdate(FALSE);
    return TRUE;
}

void CQVTMFrame::UpdateTimeLine(UINT nCode, UINT nTrack, LONG) {
    if (!IsApplied())
        return;
    switch (nCode) {
    case TMEV_EXPRESSION_MOVE_DROP:
    case TMEV_COMIC_MOVE_DROP:
    case TMEV_HEAD_MOVE_DROP:
    case TMEV_SHOULDER_MOVE_DROP:
    case TMEV_EYES_MOVE_DROP:
    case TMEV_VISEME_MOVE_DROP:
    case TMEV_COMIC_EX_MOVE_DROP:
    case TMEV_MOTION_CLIP_MOVE_DROP:
    case TMEV_CAMERA_MOVE_DROP: {
        // An out-of-range row gets only a plain refresh.
        if (nTrack >= 10) {
            RefreshItems(1);
            break;
        }
        // Item states are saved before the rebuild and restored by matching start samples, so
        // items that moved take whatever state the rebuild gives them.
        CQVTMItemArray before;
        before.Copy(m_pTrack[nTrack]->m_arrItems);
        RefreshItems(0);
        CQVTMItemArray& items = m_pTrack[nTrack]->m_arrItems;
        for (int i = 0; i < items.GetSize(); ++i) {
            for (int k = 0; k < before.GetSize(); ++k) {
                if (before[k].nStartSample == items[i].nStartSample) {
                    items[i].nState = before[k].nState;
                    break;
                }
            }
        }
        break;
    }
    case TMEV_CUT_WAVE:
    case TMEV_DELETE_WAVE: {
        CQVTMTrackBase* wave = Wave();
        // Every row collapses to the lower end of the wave selection, where the removed audio
        // began.
        DWORD p = std::min(wave->m_nSelStart, wave->m_nSelEnd);
        for (auto* track : m_pTrack)
            track->m_nSelStart = track->m_nSelEnd = p;
        RefreshItems(0);
        break;
    }
    case TMEV_PASTE_AT:
    case TMEV_PASTE_OVER:
        // The wave row selects the pasted range, from dwPastePos to dwPastePos + dwCopyLength.
        if (nTrack == TRACK_WAVE) {
            const _QVTMCLIPBOARD& clip = m_Clipboard[TRACK_WAVE];
            OnSelectStart(TRACK_WAVE, clip.dwPastePos, FALSE);
            OnSelectEnd(TRACK_WAVE, clip.dwPastePos + clip.dwCopyLength, FALSE);
            OnSelectRelease(TRACK_WAVE, TRUE);
        } else {
            ClearSelections();
            RefreshItems(2);
        }
        break;
    case TMEV_APPLY_CLIP:
    case TMEV_DROP_MOTION_CLIP:
        if (nTrack == TRACK_MOTION_CLIP)
            SelectAfterNewClip();
        break;
    case TMEV_DELETE_ITEMS:
    case TMEV_UNGROUP:
        ClearSelections();
        RefreshItems(0);
        break;
    case TMEV_GROUP:
        ClearSelections();
        RefreshItems(2);
        break;
    case TMUPDATE_REBUILD:
        RefreshItems(0);
        break;
    case TMUPDATE_SELECT_NEW:
        RefreshItems(2);
        break;
    default:
        RefreshItems(1);
        break;
    }
    WaitForUpdate(FALSE);
}

void CQVTMFrame::SelectAfterNewClip() {
    ClearSelections();
    RefreshItems(2);
    CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    clips->m_bActive = TRUE;
    const CQVTMItemArray& items = clips->m_arrItems;
    int last = -1;
    for (int i = 0; i < items.GetSize(); ++i) {
        if (items[i].nState == ITEM_SELECTED)
            last = i;
    }
    if (last < 0)
        return;
    // The caret goes to the end of the first clip from there on that has free room after it.
    for (int i = last; i < items.GetSize(); ++i) {
        const bool isLast = i + 1 == items.GetSize();
        // For example, with items [0,100], [100,200] and [250,300] and item 0 selected, item 0
        // touches its neighbour, so the caret goes to 200. The end must also lie before the row's
        // visible end.
        if (items[i].nEndSample < clips->m_nEndSample &&
            (isLast || items[i].nEndSample < items[i + 1].nStartSample)) {
            const DWORD end = items[i].nEndSample;
            OnSelectStart(TRACK_MOTION_CLIP, end, FALSE);
            OnSelectEnd(TRACK_MOTION_CLIP, end, FALSE);
            OnSelectRelease(TRACK_MOTION_CLIP, TRUE);
            return;
        }
    }
}

// The scroll range is the whole clip in samples; both ends are 0 before ApplyWindow.
DWORD CQVTMFrame::GetStartSample() {
    return m_pScroll ? m_pScroll->m_dwRangeMin : 0;
}

DWORD CQVTMFrame::GetEndSample() {
    return m_pScroll ? m_pScroll->m_dwRangeMax : 0;
}

BOOL CQVTMFrame::GetPageRange(int& nStartMs, int& nEndMs) {
    if (!HasAudio())
        return FALSE;
    nStartMs = (int)SamplesToMs(m_pClip->pWave, Wave()->m_nStartSample);
    nEndMs = (int)SamplesToMs(m_pClip->pWave, Wave()->m_nEndSample);
    return TRUE;
}

int CQVTMFrame::GetActiveTrack() {
    if (!IsApplied())
        return -1;
    // When several rows are active, the wave row wins, then the motion clip row, then the lowest
    // index.
    if (m_pTrack[TRACK_WAVE]->m_bActive)
        return TRACK_WAVE;
    if (m_pTrack[TRACK_MOTION_CLIP]->m_bActive)
        return TRACK_MOTION_CLIP;
    for (int i = 0; i < 10; ++i) {
        if (m_pTrack[i]->m_bActive)
            return i;
    }
    return -1;
}

int CQVTMFrame::GetActiveAnimationTrack() {
    int track = GetActiveTrack();
    // The table maps a track index to the host's id, so index 0 gives 11.
    return track < 0 ? -1 : ANIMATION_TRACK_ID[track];
}
