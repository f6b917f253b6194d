/*
 * Zooms and scrolls the visible window by driving the scroll bar's thumb edges as if they were
 * dragged, then pushes the bar's resulting window to the tracks. ZoomIn, ZoomOut and UnZoom move
 * both thumb edges; the ZoomSel overloads move them to a selection's pixel positions. Each zoom
 * ends by scrolling to the bar's position and clearing the drag mode, and the CanDo checks compare
 * the thumb against its minimum width and against the full bar.
 */
#include "QVTMFrame.h"

#include "scrollbar/QVTMScroll.h"
#include "support/WaveData.h"
#include "tracks/QVTMTrackBase.h"

#include <algorithm>

namespace {
// Each zoom step changes the thumb by 5 percent of the bar width, split equally between its two
// edges.
constexpr float ZOOM_STEP_PERCENT = 5.0f;

// A selection reaching closer to the clip's end than a page would put the window past the end;
// the window stops at the end instead, where the thumb does.
DWORD WindowStartInRange(const CQVTMScroll& bar, DWORD start) {
    // A page longer than the range gives 0.
    const DWORD last = bar.m_dwPage > bar.m_dwRangeMax ? 0 : bar.m_dwRangeMax - bar.m_dwPage;
    return std::min(start, last);
}
} // namespace

void CQVTMFrame::EdgeDrag(int nMode, int nFrom, int nTo) {
    // The mode must be set before BeginDrag so the bar treats the drag as an edge move.
    m_pScroll->m_nDragMode = nMode;
    m_pScroll->BeginDrag(nFrom);
    m_pScroll->DragTo(nTo);
}

void CQVTMFrame::EndZoom() {
    // Applies whatever window the bar settled on after the drags, then leaves drag mode.
    OnScroll(m_pScroll->m_dwPos, m_pScroll->m_dwPos + m_pScroll->m_dwPage);
    m_pScroll->m_nDragMode = 0;
}

void CQVTMFrame::ZoomIn() {
    if (!IsApplied())
        return;
    const int W = m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left;
    const int x = m_pScroll->m_nThumbX, w = m_pScroll->m_nThumbWidth;
    if (W <= 0)
        return;
    // With W 1000, x 100 and w 400, p is 40, narrower is 35, w2 is 350 and d is 25, so the edges
    // move from 100 to 125 and from 500 to 475.
    float p = (float)(w * 100.0 / W);
    float narrower = p - ZOOM_STEP_PERCENT;
    int w2 = (int)(W * narrower / 100.0);
    int d = (w - w2) / 2;
    EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, x, x + d);
    EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, x + w, x + w - d);
    EndZoom();
}

void CQVTMFrame::ZoomOut() {
    if (!IsApplied())
        return;
    const int W = m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left;
    const int x = m_pScroll->m_nThumbX, w = m_pScroll->m_nThumbWidth;
    if (W <= 0)
        return;
    float p = (float)(w * 100.0 / W);
    float wider = p + ZOOM_STEP_PERCENT;
    int w2 = (int)(W * wider / 100.0);
    // The same as ZoomIn with the step added; with w 400 of 1000, d is 25 and each edge moves 25
    // px outward.
    int d = (w2 - w) / 2;
    EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, x, x - d);
    EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, x + w, x + w + d);
    EndZoom();
}

void CQVTMFrame::UnZoom() {
    if (!IsApplied())
        return;
    const int x = m_pScroll->m_nThumbX, w = m_pScroll->m_nThumbWidth;
    // The bar is rendered after each edge drag, so the right edge starts from the thumb as the
    // first drag left it.
    EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, x, m_pScroll->m_rcClient.left);
    m_pScroll->m_bRedraw = TRUE;
    m_pScroll->RenderBar();
    EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, x + w, m_pScroll->m_rcClient.right);
    m_pScroll->RenderBar();
    EndZoom();
}

bool CQVTMFrame::WaveSelectionPixels(int& ps, int& pe) {
    // Converts with 64-bit math; a zero range returns false and leaves ps and pe unset.
    const int64_t W = m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left;
    const int64_t range = (int64_t)(m_pScroll->m_dwRangeMax - m_pScroll->m_dwRangeMin);
    if (range <= 0)
        return false;
    const CQVTMTrackBase* wave = m_pTrack[TRACK_WAVE];
    ps = (int)((int64_t)wave->m_nSelStart * W / range);
    pe = (int)((int64_t)wave->m_nSelEnd * W / range);
    return true;
}

BOOL CQVTMFrame::CanDoZoomSel() {
    if (!HasAudio() || !IsEditable())
        return FALSE;
    int s = -1, e = -1;
    if (!GetTrackSelection(TRACK_WAVE, s, e) || s == -1 || e == -1 || s == e)
        return FALSE;
    int ps, pe;
    if (!WaveSelectionPixels(ps, pe))
        return FALSE;
    // Needs a selection that is not a point and is wider in pixels than the thumb's minimum width.
    return std::max(ps, pe) - std::min(ps, pe) > m_pScroll->m_nMinThumbWidth;
}

void CQVTMFrame::ZoomSel() {
    if (!CanDoZoomSel())
        return;
    int ps, pe;
    WaveSelectionPixels(ps, pe);
    CQVTMTrackBase* wave = m_pTrack[TRACK_WAVE];
    DWORD a = wave->m_nSelStart;
    // A backward selection is swapped here so that a holds its earlier sample.
    if (ps >= pe) {
        std::swap(ps, pe);
        a = wave->m_nSelEnd;
    }
    EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, m_pScroll->m_nThumbX, ps);
    EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, m_pScroll->m_nThumbX + m_pScroll->m_nThumbWidth, pe);
    a = WindowStartInRange(*m_pScroll, a);
    // Every track's selection becomes exactly the new window, one page long from a.
    for (auto* track : m_pTrack) {
        track->m_nSelStart = a;
        track->m_nSelEnd = a + m_pScroll->m_dwPage;
    }
    OnScroll(a, a + m_pScroll->m_dwPage);
    m_pScroll->m_nDragMode = 0;
}

void CQVTMFrame::ZoomSel(int nStartMs, int nEndMs) {
    if (!IsEditable())
        return;
    const int duration = (int)GetDurationMs(m_pClip->pWave);
    // Times outside 0 to the clip duration are ignored.
    if (nStartMs < 0 || nEndMs < 0 || nStartMs > duration || nEndMs > duration)
        return;
    DWORD s = MsToSamples(m_pClip->pWave, nStartMs);
    DWORD e = MsToSamples(m_pClip->pWave, nEndMs);
    if (s > e)
        std::swap(s, e);
    const int64_t W = m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left;
    const int64_t range = (int64_t)(m_pScroll->m_dwRangeMax - m_pScroll->m_dwRangeMin);
    if (range <= 0)
        return;
    EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, m_pScroll->m_nThumbX, (int)(s * W / range));
    m_pScroll->RenderBar();
    EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, m_pScroll->m_nThumbX + m_pScroll->m_nThumbWidth,
             (int)(e * W / range));
    m_pScroll->RenderBar();
    s = WindowStartInRange(*m_pScroll, s);
    OnScroll(s, s + m_pScroll->m_dwPage);
    m_pScroll->m_nDragMode = 0;
}

BOOL CQVTMFrame::CanDoZoomIn() {
    // Unlike the menu-driven zooms, these checks do not look at IsApplied.
    return IsEditable() && m_pScroll->m_nThumbWidth != m_pScroll->m_nMinThumbWidth;
}

BOOL CQVTMFrame::CanDoZoomOut() {
    return IsEditable() &&
           m_pScroll->m_nThumbWidth != m_pScroll->m_rcClient.right - m_pScroll->m_rcClient.left;
}

BOOL CQVTMFrame::CanDoUnZoom() {
    return IsEditable() &&
           (m_pScroll->m_nThumbX != m_pScroll->m_rcClient.left ||
            m_pScroll->m_nThumbX + m_pScroll->m_nThumbWidth != m_pScroll->m_rcClient.right);
}

void CQVTMFrame::OnScroll(DWORD dwStart, DWORD dwEnd) {
    if (!IsApplied())
        return;
    const _QVDOMemClip* clip = m_pClip;
    const DWORD rangeMax = m_pScroll->m_dwRangeMax;
    OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    // The host may bind another clip from inside the event: the window asked for then belongs
    // to the old clip, and the bar already holds the new one's.
    if (m_pClip != clip || m_pScroll->m_dwRangeMax != rangeMax) {
        dwStart = m_pScroll->m_dwPos;
        dwEnd = m_pScroll->m_dwPos + m_pScroll->m_dwPage;
    }
    PushWindow(dwStart, dwEnd);
    RefreshItems(1);
    OnEvent(TMEV_SCROLLED, 0, 0, 0);
    WaitForUpdate(FALSE);
}

void CQVTMFrame::OnResetScroll(DWORD dwStart, DWORD dwLength) {
    if (!IsApplied())
        return;
    // The range becomes [start, start + length] with a page of the same length, so the whole range
    // fits in one page.
    m_pScroll->m_dwRangeMin = dwStart;
    m_pScroll->m_dwPage = dwLength;
    m_pScroll->m_dwRangeMax = dwStart + dwLength;
}
