/*
 * Turns the row's mouse, keyboard and menu input into selection calls and numbered events on the
 * frame interface, which carries out the edits. A left press starts a selection or, with Shift,
 * extends it from the earlier anchor, and captures the mouse. Moves then extend the end until the
 * cursor leaves the row sideways; that arms a one-shot timer which scrolls by an eighth of the
 * view and re-arms while the cursor stays outside. Releases, double clicks, right clicks, menu
 * entries and keys look up per-row event codes in tables indexed by TrackSlot(). Most handlers act
 * only when a clip with audio is bound.
 */
#include "QVTMOSWave.h"
#include "QVTMTrackBase.h"

#include "frame/QVTMEvents.h"
#include "support/WaveData.h"

#include <algorithm>

namespace {

// One timer id for auto-scroll: the first step waits 200 ms, each following step 100 ms.
constexpr UINT_PTR AUTOSCROLL_TIMER = 200;
constexpr UINT FIRST_SCROLL_MS = 200;
constexpr UINT NEXT_SCROLL_MS = 100;
constexpr UINT MENU_PROPERTY = 9;
constexpr UINT MENU_PROFILE = 10;
// A NONE entry means the row has no event for that menu entry, and OnMenuCommand returns without
// raising anything.
constexpr UINT NONE = 0;

// Per track index.
constexpr UINT DBLCLK_CODE[10] = {110, 111, 112, 113, 114, 115, 116, 117, 118, 157};
constexpr UINT BUTTONUP_CODE[10] = {119, 120, 121, 122, 123, 124, 125, 126, 127, 158};
constexpr UINT PROPERTY_CODE[10] = {146, 147, 148, NONE, NONE, NONE, 149, 150, 151, NONE};
constexpr UINT PROFILE_CODE[10] = {NONE, 142, NONE, 143, 144, 145, NONE, NONE, NONE, 159};
constexpr long ITEM_KIND[10] = {-1, 0, 1, 2, 4, 3, 5, 6, 7, 8};

// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool IsKeyDown(int vk) {
    return GetKeyState(vk) < 0;
}

} // namespace

// Keeps every lookup inside the 10-entry tables: any index outside 0..9 uses slot 0's entries.
int CQVTMTrackBase::TrackSlot() const {
    return m_nTrackIndex >= 0 && m_nTrackIndex < 10 ? m_nTrackIndex : 0;
}

// First item in the high 16 bits, last in the low ones; first 3 and last 7 pack to 3 * 65536 + 7 =
// 196615. Each index stays apart only below 65536.
long CQVTMTrackBase::PackedSelection() const {
    int first, last;
    GetSelectedRange(first, last);
    if (first < 0)
        return -1;
    return (long)((DWORD)first * 65536u + (DWORD)last);
}

// QV_NO_SAMPLE at either end means there is no selection.
bool CQVTMTrackBase::HasRange() const {
    return m_nSelStart != m_nSelEnd && m_nSelStart != QV_NO_SAMPLE && m_nSelEnd != QV_NO_SAMPLE;
}

// An x exactly on the right edge still counts as inside.
int CQVTMTrackBase::ScrollDirection(int x) const {
    if (x < m_rcClient.left)
        return -1;
    return x <= m_rcClient.right ? 0 : 1;
}

void CQVTMTrackBase::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    if (!IsBound()) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    const int track = m_nTrackIndex;
    if (!(nFlags & MK_SHIFT)) {
        m_nSelStart = XToSample(point.x);
        m_nHitItem = HitTest(&point);
        if (m_nHitItem >= 0) {
            m_pFrame->OnSelectTrackItems(track, m_nHitItem, m_nHitItem);
        } else {
            m_pFrame->OnSelectStart(track, m_nSelStart, FALSE);
            m_pFrame->OnSelectEnd(track, m_nSelStart, FALSE);
        }
    } else {
        // A captured press can report x < 0; the end then goes to the view's first sample.
        m_nSelEnd = point.x < 0 ? m_nStartSample : XToSample(point.x);
        m_nHitItem2 = HitTest(&point);
        if (m_nHitItem2 >= 0) {
            // When the anchor press missed every item, the item at the anchor sample, searched
            // with the new hit as its limit, becomes the first end.
            if (m_nHitItem < 0)
                m_nHitItem = FindItemAtSample(m_nSelStart, m_nHitItem2);
            m_pFrame->OnSelectTrackItems(track, m_nHitItem, m_nHitItem2);
        } else if (m_nHitItem >= 0) {
            m_nHitItem2 = FindItemAtSample(m_nSelEnd, m_nHitItem);
            m_pFrame->OnSelectTrackItems(track, m_nHitItem, m_nHitItem2);
        } else {
            m_pFrame->OnSelectStart(track, m_nSelStart, FALSE);
            m_pFrame->OnSelectEnd(track, m_nSelEnd, FALSE);
            // After a plain range, the first item the frame selected becomes the anchor for the
            // next Shift press.
            int first, last;
            GetSelectedRange(first, last);
            if (first >= 0)
                m_nHitItem = first;
        }
    }
    // With capture, moves and the release outside the window still come here; OnMouseMove extends
    // only while this row holds it.
    SetCapture();
    CWnd::OnLButtonDown(nFlags, point);
}

// A hit item counts by its start, so a click anywhere on it tests the same sample; the size check
// guards against a list the host already rebuilt.
bool CQVTMTrackBase::OnMotionClipSpan(CPoint point) {
    const int hit = HitTest(&point);
    const DWORD s =
        hit >= 0 && hit < m_arrItems.GetSize() ? m_arrItems[hit].nStartSample : XToSample(point.x);
    return m_pFrame->IsOnMotionClip(s, s) != 0;
}

void CQVTMTrackBase::PressItems(UINT nFlags, CPoint point, int nHit) {
    m_bDragging = nHit >= 0;
    if (nHit >= 0) {
        m_ptDragLast = point;
        // The host may have rebuilt the items inside an event raised before this press.
        if (nHit < m_arrItems.GetSize() && m_arrItems[nHit].nState == ITEM_SELECTED) {
            SetCapture();
            CWnd::OnLButtonDown(nFlags, point);
            return;
        }
    }
    // The qualified call runs the base handler directly, not a derived override of OnLButtonDown.
    CQVTMTrackBase::OnLButtonDown(nFlags, point);
}

void CQVTMTrackBase::OnMouseMove(UINT nFlags, CPoint point) {
    // While the timer runs, moves are ignored; the timer rechecks the cursor itself.
    if (IsBound() && (nFlags & MK_LBUTTON) && GetCapture() == this && !m_bAutoScroll) {
        m_nScrollDir = ScrollDirection(point.x);
        if (m_nScrollDir != 0) {
            m_bAutoScroll = TRUE;
            SetTimer(AUTOSCROLL_TIMER, FIRST_SCROLL_MS, nullptr);
        } else {
            // A drag onto the right edge takes the view's last sample as the end.
            m_nSelEnd = point.x == m_rcClient.right ? m_nEndSample : XToSample(point.x);
            m_pFrame->OnSelectEnd(m_nTrackIndex, m_nSelEnd, FALSE);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CQVTMTrackBase::OnTimer(UINT_PTR nIDEvent) {
    // One-shot: killed first and re-armed below only while the cursor is still outside.
    KillTimer(nIDEvent);
    if (nIDEvent != AUTOSCROLL_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A view of 0..8000 gives a step of 1000; going left from 500 clamps to 0 instead of wrapping
    // the DWORD.
    const DWORD step = (m_nEndSample - m_nStartSample) / 8;
    if (m_nScrollDir == -1)
        m_pFrame->OnTrackPosition(m_nTrackIndex,
                                  m_nStartSample <= step ? 0 : m_nStartSample - step);
    else if (m_nScrollDir == 1)
        m_pFrame->OnTrackPosition(m_nTrackIndex, m_nStartSample + step);
    // The frame may have let go of this row meanwhile; the window must still exist.
    if (!GetSafeHwnd())
        return;
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    // Uses the cursor's position now, since no mouse message came with the timer.
    m_nScrollDir = ScrollDirection(pt.x);
    if (m_nScrollDir != 0) {
        m_bAutoScroll = TRUE;
        SetTimer(AUTOSCROLL_TIMER, NEXT_SCROLL_MS, nullptr);
    } else {
        m_bAutoScroll = FALSE;
    }
}

void CQVTMTrackBase::OnLButtonUp(UINT nFlags, CPoint point) {
    if (IsBound()) {
        const int track = m_nTrackIndex;
        int item;
        if (m_bDragMoved) {
            int last;
            GetSelectedRange(item, last);
        } else {
            item = HitTest(&point);
        }
        // An item is reported as -1 and its index; otherwise the sample range goes out.
        if (item < 0)
            m_pFrame->OnEvent(BUTTONUP_CODE[TrackSlot()], (long)m_nSelStart, m_nSelEnd, 0);
        else
            m_pFrame->OnEvent(BUTTONUP_CODE[TrackSlot()], -1, (DWORD)item, 0);
        // Auto-scroll stops before the frame hears of the release.
        m_bAutoScroll = FALSE;
        KillTimer(AUTOSCROLL_TIMER);
        m_pFrame->OnSelectRelease(track, TRUE);
        m_pFrame->OnEvent(TMEV_BUTTON_UP_DONE, track, 0, 0);
    }
    // Capture is let go even when no clip is bound.
    if (GetCapture() == this)
        ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}

void CQVTMTrackBase::EndSwallowedRelease(UINT nFlags, CPoint point) {
    // Unlike OnLButtonUp, no button-up events are raised.
    KillTimer(AUTOSCROLL_TIMER);
    m_pFrame->OnSelectRelease(m_nTrackIndex, TRUE);
    if (GetCapture() == this)
        ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}

bool CQVTMTrackBase::BlockedByMotionClip(DWORD dwSample) {
    // Viseme and motion clip rows are never blocked.
    if (m_nTrackIndex == TRACK_VISEME || m_nTrackIndex == TRACK_MOTION_CLIP)
        return false;
    return m_pFrame->IsOnMotionClip(dwSample, dwSample) != 0;
}

void CQVTMTrackBase::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (IsBound()) {
        const int track = m_nTrackIndex;
        const UINT code = DBLCLK_CODE[TrackSlot()];
        if (track == TRACK_WAVE) {
            // A double click on the wave row selects the whole visible view.
            m_pFrame->OnSelectStart(0, m_nStartSample, FALSE);
            m_pFrame->OnSelectEnd(0, m_nEndSample, FALSE);
            m_pFrame->OnEvent(code, (long)m_nSelStart, m_nSelEnd, 0);
        } else {
            m_nHitItem = HitTest(&point);
            if (m_nHitItem >= 0) {
                const int i = m_nHitItem;
                // An item whose start lies under a motion clip is ignored.
                if (!BlockedByMotionClip(m_arrItems[i].nStartSample)) {
                    m_pFrame->OnSelectTrackItems(track, i, i);
                    m_pFrame->OnEvent(code, -1, (DWORD)i, 0);
                }
            } else {
                const DWORD s = XToSample(point.x);
                if (!BlockedByMotionClip(s)) {
                    // An existing range stays; only a point selection moves to the clicked sample.
                    if (m_nSelStart == m_nSelEnd) {
                        m_nSelStart = s;
                        m_pFrame->OnSelectStart(track, s, FALSE);
                        m_pFrame->OnSelectEnd(track, s, FALSE);
                    }
                    m_pFrame->OnEvent(code, (long)m_nSelStart, m_nSelEnd, 0);
                    m_pFrame->OnEvent(TMEV_SELECTION_CHANGED, track, 0, 0);
                }
            }
        }
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CQVTMTrackBase::OnRButtonUp(UINT nFlags, CPoint point) {
    SetFocus();
    // Ignored while the left button is held, so no menu opens in the middle of a drag.
    if (!IsKeyDown(VK_LBUTTON) && IsBound()) {
        const int track = m_nTrackIndex;
        m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
        const DWORD s = XToSample(point.x);
        const DWORD lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
        // A click inside the range keeps it for the menu; with 1000..3000 selected, a click at
        // 2000 changes nothing.
        const bool insideRange = m_nSelStart != m_nSelEnd && s >= lo && s <= hi;
        if (!insideRange) {
            if (track != TRACK_WAVE && BlockedByMotionClip(s)) {
                // Raised here too so the INTERACTION_BEGIN above always gets its closing event.
                m_pFrame->OnEvent(TMEV_CONTEXT_MENU_DONE, 0, 0, 0);
                CWnd::OnRButtonUp(nFlags, point);
                return;
            }
            m_nHitItem = HitTest(&point);
            if (m_nHitItem >= 0) {
                // A click on an already selected item keeps the whole multi-item selection.
                if (m_arrItems[m_nHitItem].nState != ITEM_SELECTED)
                    m_pFrame->OnSelectTrackItems(track, m_nHitItem, m_nHitItem);
            } else {
                m_pFrame->OnSelectStart(track, s, FALSE);
                m_pFrame->OnSelectEnd(track, s, FALSE);
            }
        }
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pFrame->EditMenu(screen);
        m_pFrame->OnEvent(TMEV_CONTEXT_MENU_DONE, 0, 0, 0);
    }
    CWnd::OnRButtonUp(nFlags, point);
}

BOOL CQVTMTrackBase::PreTranslateMessage(MSG* pMsg) {
    // Keys go to OnKey only while this row has focus and no mouse button is down; they are then
    // consumed even if OnKey ignores them.
    if (pMsg->message == WM_KEYDOWN && GetFocus() == this && !IsKeyDown(VK_LBUTTON) &&
        !IsKeyDown(VK_RBUTTON)) {
        OnKey(IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT), (UINT)pMsg->wParam);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CQVTMTrackBase::OnKey(BOOL bCtrl, BOOL, UINT nKey) {
    if (!IsBound())
        return;
    const UINT track = (UINT)m_nTrackIndex;
    if (nKey == VK_DELETE) {
        if (!m_pFrame->CanDoDelete())
            return;
        if (track == TRACK_WAVE) {
            if (HasRange()) {
                DWORD lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
                // The wave row is a CQVTMOSWave; the static_cast depends on that.
                const DWORD samples = static_cast<CQVTMOSWave*>(this)->m_nWaveSamples;
                // What would remain is no more than 10 ms: the whole audio goes.
                if ((int64_t)samples - hi + lo <= (int64_t)MsToSamples(m_pClip->pWave, 10)) {
                    lo = 0;
                    hi = samples - 1;
                }
                m_pFrame->OnEvent(TMEV_DELETE_WAVE, (long)lo, hi, 0);
            }
        } else {
            const long packed = PackedSelection();
            if (packed >= 0)
                m_pFrame->OnEvent(TMEV_DELETE_ITEMS, ITEM_KIND[TrackSlot()], (DWORD)packed, 0);
        }
        // Raised whenever CanDoDelete passed, even if nothing was deleted.
        m_pFrame->OnEvent(TMEV_KEY_COMMAND_DONE, 0, 0, 0);
        return;
    }
    // Other keys without Ctrl are ignored.
    if (!bCtrl)
        return;
    if (nKey == 'V') {
        if (!m_pFrame->CanDoPaste())
            return;
        m_pFrame->PasteTrack(track);
    } else if (nKey == 'C') {
        if (!m_pFrame->CanDoCopy())
            return;
        m_pFrame->CopyTrack(track, TRUE);
    } else if (nKey == 'X') {
        if (!m_pFrame->CanDoCut())
            return;
        m_pFrame->CutTrack(track);
    } else {
        // Other Ctrl keys raise no done event.
        return;
    }
    m_pFrame->OnEvent(TMEV_KEY_COMMAND_DONE, 0, 0, 0);
}

void CQVTMTrackBase::Cut() {
    if (!IsBound())
        return;
    const int track = m_nTrackIndex;
    if (track == TRACK_WAVE) {
        if (HasRange()) {
            const DWORD lo = std::min(m_nSelStart, m_nSelEnd);
            DWORD hi = std::max(m_nSelStart, m_nSelEnd);
            // A range as long as the whole audio loses its last sample: 0..100000 of 100000
            // becomes 0..99999. The selection then collapses to lo.
            if (hi - lo == static_cast<CQVTMOSWave*>(this)->m_nWaveSamples)
                --hi;
            m_pFrame->OnEvent(TMEV_CUT_WAVE, (long)lo, hi, 0);
            m_pFrame->OnSelectStart(track, lo, FALSE);
            m_pFrame->OnSelectEnd(track, lo, FALSE);
        }
    } else {
        const long packed = PackedSelection();
        if (packed >= 0)
            m_pFrame->OnEvent(TMEV_CUT_ITEMS, ITEM_KIND[TrackSlot()], (DWORD)packed, 0);
    }
    m_pFrame->OnEvent(TMEV_KEY_COMMAND_DONE, 0, 0, 0);
}

void CQVTMTrackBase::OnMenuCommand(UINT nCommand) {
    UINT code = NONE;
    if (nCommand == MENU_PROPERTY)
        code = PROPERTY_CODE[TrackSlot()];
    else if (nCommand == MENU_PROFILE)
        code = PROFILE_CODE[TrackSlot()];
    if (code == NONE)
        return;
    int first, last;
    GetSelectedRange(first, last);
    // With items selected, -1 and the first index go out; otherwise the sample range.
    if (first >= 0)
        m_pFrame->OnEvent(code, -1, (DWORD)first, 0);
    else
        m_pFrame->OnEvent(code, (long)m_nSelStart, m_nSelEnd, 0);
}

void CQVTMTrackBase::DragItems(UINT nCode, POINT* pPoint) {
    if (!pPoint || !IsBound() || m_nWidth == 0)
        return;
    // Clamped so a drag beyond the row moves no further than its edge.
    const int x = std::clamp<int>(pPoint->x, m_rcClient.left, m_rcClient.right);
    const float msRange = (float)SamplesToMs(m_pClip->pWave, (DWORD)m_nDrawRange);
    // Pixels become ms over the drawn range: with width 800, 2000 ms drawn, m_ptDragLast.x 100 and
    // x 140, delta is 350 - 250 = 100 ms, truncated toward zero.
    const float now = (float)x * msRange / (float)m_nWidth;
    const float before = (float)m_ptDragLast.x * msRange / (float)m_nWidth;
    const long delta = (long)(now - before);
    const long packed = PackedSelection();
    // No selected items means no event.
    if (packed < 0)
        return;
    m_pFrame->OnEvent(nCode, delta, (DWORD)packed, 0);
}
