/*
 * Carries out the clipboard and edit commands for the frame's ten rows. Copy and cut only set
 * flags and lengths in m_Clipboard, and then hand the real work to the host through OnEvent codes.
 * The CanDo methods answer whether each command is allowed right now, based on IsEditable, the
 * active row and its selection. A sample selection is a start and end pair in either order, so
 * every command orders it with min and max first. An item selection comes from GetSelectedRange,
 * where a negative first index is read as nothing selected.
 */
#include "QVTMFrame.h"

#include "tracks/QVTMOSMotionClip.h"

#include "qvplatform/input.h"

#include <algorithm>

namespace {

// Add codes by track index.
constexpr UINT ADD_CODE[10] = {TMEV_ADD_WAVE,   TMEV_ADD_EXPRESSION, TMEV_ADD_COMIC,
                               TMEV_ADD_HEAD,   TMEV_ADD_EYES,       TMEV_ADD_SHOULDER,
                               TMEV_ADD_VISEME, TMEV_ADD_COMIC_EX,   TMEV_ADD_MOTION_CLIP,
                               TMEV_ADD_CAMERA};

// Both comic rows share clipboard state: CopyTrack flags both, and CanDoPaste accepts either flag
// on either row.
bool IsComic(int nTrack) {
    return nTrack == TRACK_COMIC || nTrack == TRACK_COMIC_EX;
}

} // namespace

// Only the first index is tested: any value of 0 or more counts as a selection, whatever last
// holds.
bool CQVTMFrame::HasSelectedItem(int nTrack) const {
    int first, last;
    m_pTrack[nTrack]->GetSelectedRange(first, last);
    return first >= 0;
}

// Every record is emptied, so a flag left by an earlier copy never survives into the next one; the
// host is told through TMEV_CLIPBOARD_RESET.
void CQVTMFrame::ResetClipboard() {
    for (auto& record : m_Clipboard)
        record = {};
    OnEvent(TMEV_CLIPBOARD_RESET, 0, 0, 0);
}

// Returns 1 when something was marked as copied and 0 otherwise. The clipboard is reset before the
// selection is checked, so a copy that finds nothing still leaves the clipboard empty.
int CQVTMFrame::CopyTrack(UINT nTrack, BOOL bNotify) {
    if (!IsApplied() || nTrack >= 10)
        return 0;
    ResetClipboard();
    const CQVTMTrackBase* track = m_pTrack[nTrack];
    if (nTrack == TRACK_WAVE) {
        // A caret with no extent has nothing to copy.
        if (track->m_nSelStart == track->m_nSelEnd)
            return 0;
        const DWORD lo = std::min(track->m_nSelStart, track->m_nSelEnd);
        const DWORD hi = std::max(track->m_nSelStart, track->m_nSelEnd);
        m_Clipboard[TRACK_WAVE].bHasCopy = TRUE;
        // With m_nSelStart 3000 and m_nSelEnd 1000, lo is 1000, hi is 3000 and the copy length is
        // 2000.
        m_Clipboard[TRACK_WAVE].dwCopyLength = hi - lo;
        // A wave range carries the items selected on the other rows with it.
        for (int t = 1; t < 10; ++t) {
            if (HasSelectedItem(t))
                m_Clipboard[t].bHasCopy = TRUE;
        }
    } else {
        if (!HasSelectedItem((int)nTrack))
            return 0;
        // Comic material pastes into either comic row.
        if (IsComic((int)nTrack))
            m_Clipboard[TRACK_COMIC].bHasCopy = m_Clipboard[TRACK_COMIC_EX].bHasCopy = TRUE;
        else
            m_Clipboard[nTrack].bHasCopy = TRUE;
    }
    // CutTrack passes FALSE, so a cut does not also report a TMEV_COPY.
    if (bNotify)
        OnEvent(TMEV_COPY, (long)nTrack, 0, 0);
    return 1;
}

// The copy comes first and must succeed; only then does the row's own Cut remove the selection.
// The result is CopyTrack's return value, 1 on success.
int CQVTMFrame::CutTrack(UINT nTrack) {
    if (!IsApplied() || nTrack >= 10)
        return 0;
    const int copied = CopyTrack(nTrack, FALSE);
    if (copied < 1)
        return 0;
    m_pTrack[nTrack]->Cut();
    return copied;
}

int CQVTMFrame::PasteTrack(UINT nTrack) {
    // Pasting needs at least a caret (a start sample) on the target row.
    if (!IsApplied() || nTrack >= 10 || m_pTrack[nTrack]->m_nSelStart == QV_NO_SAMPLE)
        return 0;
    const CQVTMTrackBase* track = m_pTrack[nTrack];
    // With no end sample, lo and hi both sit at the caret, which makes the paste an insertion
    // there.
    DWORD lo = track->m_nSelStart, hi = track->m_nSelStart;
    if (track->m_nSelEnd != QV_NO_SAMPLE) {
        lo = std::min(track->m_nSelStart, track->m_nSelEnd);
        hi = std::max(track->m_nSelStart, track->m_nSelEnd);
    }
    m_Clipboard[nTrack].dwPastePos = lo;
    // A selection of 500 to 200 gives lo 200 and hi 500, which sends TMEV_PASTE_OVER; a caret
    // alone gives lo == hi and sends TMEV_PASTE_AT.
    OnEvent(lo < hi ? TMEV_PASTE_OVER : TMEV_PASTE_AT, (long)lo, hi, 0);
    return 1;
}

void CQVTMFrame::DeleteTrack(UINT nTrack) {
    // Deletion is routed through the row's own Delete key handling rather than a separate delete
    // path.
    if (IsApplied() && nTrack < 10)
        m_pTrack[nTrack]->OnKey(FALSE, FALSE, VK_DELETE);
}

// New items are always placed over the wave row's selection, whichever row receives them, so the
// wave row must be active.
void CQVTMFrame::AddItem(UINT nTrack) {
    if (!IsApplied())
        return;
    const CQVTMTrackBase* wave = m_pTrack[TRACK_WAVE];
    if (nTrack >= 10 || !wave->m_bActive)
        return;
    const DWORD lo = std::min(wave->m_nSelStart, wave->m_nSelEnd);
    const DWORD hi = std::max(wave->m_nSelStart, wave->m_nSelEnd);
    OnEvent(ADD_CODE[nTrack], (long)lo, hi, 0);
}

// For the wave row this is an active caret. For other rows it is either an active caret or a
// selected item range where first equals last.
int CQVTMFrame::CanDoAdd(UINT nTrack) {
    if (!IsEditable() || nTrack >= 10)
        return FALSE;
    const CQVTMTrackBase* track = m_pTrack[nTrack];
    const bool activeCaret = track->m_nSelStart != QV_NO_SAMPLE && track->m_bActive;
    if (nTrack == TRACK_WAVE)
        return activeCaret;
    int first, last;
    track->GetSelectedRange(first, last);
    return activeCaret || first == last;
}

// The wave row needs a non-empty sample range; any other row needs a selected item. Cut and copy
// use the same test.
int CQVTMFrame::CanDoDelete() {
    if (!IsEditable())
        return FALSE;
    const int t = GetActiveTrack();
    if (t < 0)
        return FALSE;
    if (t == TRACK_WAVE)
        return m_pTrack[t]->m_nSelStart != m_pTrack[t]->m_nSelEnd;
    return HasSelectedItem(t);
}

int CQVTMFrame::CanDoCut() {
    return CanDoDelete();
}

int CQVTMFrame::CanDoCopy() {
    return CanDoDelete();
}

// Besides its own clipboard flag, a comic row accepts material copied from either comic row.
int CQVTMFrame::CanDoPaste() {
    if (!IsEditable())
        return FALSE;
    const int t = GetActiveTrack();
    if (t < 0 || m_pTrack[t]->m_nSelStart == QV_NO_SAMPLE)
        return FALSE;
    if (m_Clipboard[t].bHasCopy)
        return TRUE;
    return IsComic(t) &&
           (m_Clipboard[TRACK_COMIC].bHasCopy || m_Clipboard[TRACK_COMIC_EX].bHasCopy);
}

// Grouping needs a sample range with extent on the motion clip row, not an item selection.
BOOL CQVTMFrame::CanDoGroup() {
    if (!IsEditable() || GetActiveTrack() != TRACK_MOTION_CLIP)
        return FALSE;
    const CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    return clips->m_nSelStart != clips->m_nSelEnd;
}

BOOL CQVTMFrame::CanDoUnGroup() {
    return IsEditable() && GetActiveTrack() == TRACK_MOTION_CLIP &&
           HasSelectedItem(TRACK_MOTION_CLIP);
}

// This matches AddMotionClip, which first groups a range and then looks for a selected item.
BOOL CQVTMFrame::CanDoAddClip() {
    if (!IsEditable() || GetActiveTrack() != TRACK_MOTION_CLIP)
        return FALSE;
    const CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    return HasSelectedItem(TRACK_MOTION_CLIP) || clips->m_nSelStart != clips->m_nSelEnd;
}

// Beyond the caret check, whether a clip can be applied is decided entirely by the registered
// host; without one the answer is FALSE.
BOOL CQVTMFrame::CanDoApplyClip() {
    if (!IsEditable() || GetActiveTrack() != TRACK_MOTION_CLIP ||
        m_pTrack[TRACK_MOTION_CLIP]->m_nSelStart == QV_NO_SAMPLE)
        return FALSE;
    return m_pEventInterface && m_pEventInterface->CanApplyClip();
}

BOOL CQVTMFrame::CanDoProperty() {
    if (!IsEditable())
        return FALSE;
    const int t = GetActiveTrack();
    if (t < 0)
        return FALSE;
    // On the motion clip row, properties need a selected item; every other active row always
    // allows them.
    return t == TRACK_MOTION_CLIP ? CanDoUnGroup() : TRUE;
}

BOOL CQVTMFrame::CanDoProfile() {
    return CanDoProperty();
}

void CQVTMFrame::GroupTrack() {
    if (!IsApplied())
        return;
    const CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    const DWORD lo = std::min(clips->m_nSelStart, clips->m_nSelEnd);
    const DWORD hi = std::max(clips->m_nSelStart, clips->m_nSelEnd);
    OnEvent(TMEV_GROUP, (long)lo, hi, 0);
}

// Sends the first and last selected item indexes, and nothing when no item is selected.
void CQVTMFrame::UnGroupTrack() {
    if (!IsApplied())
        return;
    int first, last;
    m_pTrack[TRACK_MOTION_CLIP]->GetSelectedRange(first, last);
    if (first >= 0)
        OnEvent(TMEV_UNGROUP, first, (DWORD)last, 0);
}

// A range with extent is grouped first. The add event then carries the first selected item index,
// if any.
void CQVTMFrame::AddMotionClip() {
    if (!IsApplied())
        return;
    const CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    if (clips->m_nSelStart != clips->m_nSelEnd)
        GroupTrack();
    int first, last;
    clips->GetSelectedRange(first, last);
    if (first >= 0)
        OnEvent(TMEV_ADD_CLIP, TRACK_MOTION_CLIP, (DWORD)first, 0);
}

void CQVTMFrame::ApplyMotionClip() {
    if (!IsApplied())
        return;
    const CQVTMTrackBase* clips = m_pTrack[TRACK_MOTION_CLIP];
    // Only the lower end is sent, so a caret and a range both apply at their start.
    OnEvent(TMEV_APPLY_CLIP, TRACK_MOTION_CLIP, std::min(clips->m_nSelStart, clips->m_nSelEnd), 0);
}
