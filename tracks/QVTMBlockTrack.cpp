/*
 * Holds the drawing and mouse handling that the block rows share. CQVTMKeyWalk steps through a key
 * list while a second handle stays ahead on the first key with a strictly later time.
 * CQVTMBlockTrack keeps eight part bitmaps and one memory DC to draw them. The DC's first previous
 * object is remembered and put back in ReleaseResources before the bitmaps are deleted. A block's
 * width and loop count are packed into nParam2 by PackParam2 and read back by HitTestEdge and the
 * edge-drag code. An edge drag runs BeginEdgeDrag, then EdgeDragStep for each move, then
 * EndEdgeDrag, steered by m_nResizeItem and m_bScaleMode.
 */
#include "QVTMBlockTrack.h"

#include "frame/QVTMEvents.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

// This is the largest sample below QV_NO_SAMPLE, so a computed sample can never equal the "none"
// value.
constexpr DWORD LAST_SAMPLE = QV_NO_SAMPLE - 1;
constexpr int MAX_LOOPS = 0xFFFF; // what the low half of nParam2 holds

// Truncates toward zero like a cast, but NaN gives 0 and the value saturates at the int range.
int64_t TruncateToInt(double v) {
    if (std::isnan(v))
        return 0;
    // Clamping before the cast keeps the conversion in range. For example, 3e10 gives INT_MAX and
    // -2.7 gives -2.
    return (int64_t)std::clamp(v, (double)INT_MIN, (double)INT_MAX);
}

int ClampInt(int64_t v) {
    return (int)std::clamp<int64_t>(v, INT_MIN, INT_MAX);
}

} // namespace

// The look-ahead starts on the first key, and Next moves it past every key that is not later than
// the current one. A null pKeys or an empty list gives -1, so Next returns FALSE at once.
CQVTMKeyWalk::CQVTMKeyWalk(CQVDOMemKey* pKeys)
    : m_pKeys(pKeys), m_hKey(pKeys ? pKeys->FindKey(0, QVDOMEM_FIND_FIRST) : -1), m_hLater(m_hKey) {
}

BOOL CQVTMKeyWalk::Next(_QVDOMEMFloatKeyEdit& key) {
    if (m_hKey < 0 || !m_pKeys->GetKey(m_hKey, &key))
        return FALSE;
    // The keys are in time order, so the look-ahead only ever moves forward.
    while (m_hLater >= 0 && m_dwLaterTime <= key.dwTime) {
        m_hLater = m_pKeys->NextKey(m_hLater);
        _QVDOMEMFloatKeyEdit later;
        if (m_hLater >= 0 && !m_pKeys->GetKey(m_hLater, &later))
            m_hLater = -1;
        if (m_hLater >= 0)
            m_dwLaterTime = later.dwTime;
    }
    m_hKey = m_pKeys->NextKey(m_hKey);
    return TRUE;
}

CQVTMBlockTrack::CQVTMBlockTrack(int nEdgeTop, int nEdgeBottom, const QVTMEdgeCodes& codes)
    : m_nEdgeTop(nEdgeTop), m_nEdgeBottom(nEdgeBottom), m_codes(codes) {}

CQVTMBlockTrack::~CQVTMBlockTrack() {
    ReleaseResources();
}

BOOL CQVTMBlockTrack::LoadParts(const UINT (&ids)[8]) {
    // The DC is made once and kept across loads. Each call replaces all eight bitmaps and deletes
    // the ones it had before.
    if (!m_partDC.m_hDC)
        m_partDC.CreateCompatibleDC(nullptr);
    for (int i = 0; i < 8; ++i) {
        delete m_pBitmap[i];
        m_pBitmap[i] = new CBitmap;
        m_pBitmap[i]->LoadBitmap(ids[i]);
    }
    return TRUE;
}

BOOL CQVTMBlockTrack::ReleaseResources() {
    // The original object goes back into the DC before any part bitmap is deleted, so the DC is
    // not left holding a deleted bitmap.
    if (m_hOldPart) {
        m_partDC.SelectObject(m_hOldPart);
        m_hOldPart = nullptr;
    }
    for (auto*& bitmap : m_pBitmap) {
        delete bitmap;
        bitmap = nullptr;
    }
    return TRUE;
}

int CQVTMBlockTrack::PartWidth(int nPart) const {
    BITMAP bm = {};
    // A part that is missing or cannot be queried counts as 0 pixels wide.
    if (!m_pBitmap[nPart] || !m_pBitmap[nPart]->GetBitmap(&bm))
        return 0;
    return bm.bmWidth;
}

void CQVTMBlockTrack::DrawPart(CDC* pDC, int nPart, int x, int y) {
    BITMAP bm = {};
    if (!m_pBitmap[nPart] || !m_pBitmap[nPart]->GetBitmap(&bm))
        return;
    // Only the first selection's previous object is kept, because later selections hand back part
    // bitmaps, while ReleaseResources needs the DC's original.
    HGDIOBJ before = m_partDC.SelectObject(m_pBitmap[nPart]->m_hObject);
    if (!m_hOldPart)
        m_hOldPart = before;
    pDC->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &m_partDC, 0, 0, SRCCOPY);
}

void CQVTMBlockTrack::StretchPart(CDC* pDC, int nPart, int x, int y, int w, int h) {
    BITMAP bm = {};
    if (!m_pBitmap[nPart] || !m_pBitmap[nPart]->GetBitmap(&bm))
        return;
    HGDIOBJ before = m_partDC.SelectObject(m_pBitmap[nPart]->m_hObject);
    if (!m_hOldPart)
        m_hOldPart = before;
    pDC->StretchBlt(x, y, w, h, &m_partDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}

void CQVTMBlockTrack::DrawDividers(CDC* pDC, int nPart, int x, int y, double dCycle, int nLoops,
                                   int64_t nLimit) {
    // The negated test refuses NaN as well as cycles shorter than a pixel.
    if (!(dCycle >= 1.0))
        return;
    // Dividers left of the view draw nothing: start at the last one before it.
    const double before = std::floor((m_rcClient.left - 1.0 - x) / dCycle);
    for (int64_t k = std::max<int64_t>(1, TruncateToInt(before)); k < nLoops; ++k) {
        const double xk = std::ceil(dCycle * (double)k) + x;
        if (xk > (double)nLimit || xk >= m_rcClient.right)
            break;
        DrawPart(pDC, nPart, (int)xk, y);
    }
}

DWORD CQVTMBlockTrack::SampleRate() const {
    if (!IsBound() || !m_pClip->pWave->pFormat)
        return 0;
    return m_pClip->pWave->pFormat->nSamplesPerSec;
}

DWORD CQVTMBlockTrack::KeyTimeToSample(DWORD dwMs) const {
    // Widening to 64 bits before the multiply keeps rate * ms from overflowing. For example, 48000
    // Hz and 100000 ms make 4.8e9, which becomes 4800000 samples.
    const double samples = (double)((uint64_t)SampleRate() * dwMs) / 1000.0;
    return (DWORD)std::min(samples, (double)LAST_SAMPLE);
}

CQVTMBlockTrack::Span CQVTMBlockTrack::CutBlock(int x, double dWidth, DWORD start,
                                                double dEndOffset, BOOL bNext, DWORD nextSample,
                                                DWORD nextEnd) const {
    // The width is truncated and raised to at least 1 pixel before any cut.
    int64_t width = TruncateToInt(dWidth);
    if (width <= 0)
        width = 1;
    // A loop count below zero would end the block before its start.
    const int64_t offset = std::max<int64_t>(0, TruncateToInt(dEndOffset));
    DWORD end = (DWORD)std::min<int64_t>((int64_t)start + offset, LAST_SAMPLE);
    if (bNext) {
        const int64_t nextX = ItemX(nextSample);
        // A next block that starts at or before this block's right end cuts it off there and lends
        // it nextEnd. For example, x 100, width 80 and the next block at 150 give width 50.
        if (x + width >= nextX) {
            width = nextX - x;
            end = nextEnd;
        }
    }
    // The view's right edge then cuts the block as well, and its end becomes the track's end
    // sample.
    if (x + width >= m_rcClient.right) {
        width = (int64_t)m_rcClient.right - x;
        end = m_nEndSample;
    }
    return {ClampInt(width), end};
}

int CQVTMBlockTrack::PackParam2(int nWidth, double dLoops) {
    // The loops are clamped to 0..65535 in the low half. Width reads the high half back as a
    // signed short, so only widths within that range come back unchanged.
    const DWORD loops = (DWORD)std::clamp<int64_t>(TruncateToInt(dLoops), 0, MAX_LOOPS);
    return (int)(((DWORD)nWidth << 16) | loops);
}

int CQVTMBlockTrack::HitTestEdge(CPoint* pPoint) {
    if (!pPoint)
        return -1;
    // Items are scanned from the last, so a later block drawn over an earlier one takes the hit.
    const int64_t x = pPoint->x;
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        const int64_t right = (int64_t)item.nX + Width(item);
        // For a block of width w, the handle covers nX + w - 3 to nX + w - 1, but only from nX + 4
        // on. So a block narrower than 5 pixels has no handle, and one 5 pixels wide has only nX +
        // 4.
        if (x >= right - 3 && x < right && x > (int64_t)item.nX + 3 && pPoint->y >= m_nEdgeTop &&
            pPoint->y < m_nEdgeBottom)
            return i;
    }
    return -1;
}

const _QVTMTRACKITEM* CQVTMBlockTrack::ResizeItem() const {
    // The host may have rebuilt the items from inside an event of this drag.
    if (m_nResizeItem < 0 || m_nResizeItem >= m_arrItems.GetSize())
        return nullptr;
    return &m_arrItems[m_nResizeItem];
}

void CQVTMBlockTrack::BeginEdgeDrag(UINT nFlags, CPoint point) {
    // Ctrl at the press fixes scale mode for the whole drag. m_fScalePerPixel stays NaN when no
    // factor can be found, and EdgeScale then reports nothing.
    if (nFlags & MK_CONTROL) {
        m_bScaleMode = TRUE;
        m_fScalePerPixel = std::numeric_limits<float>::quiet_NaN();
        const DWORD rate = SampleRate();
        double cycleMs = 0.0;
        if (m_nWidth > 0 && rate > 0 && GetScaleCycleMs(m_nResizeItem, cycleMs) && cycleMs >= 1.0) {
            // Samples per pixel are turned into whole ms per pixel, then into 256ths of a cycle.
            // For example, 4410 samples a pixel at 44100 Hz is 100 ms, and with a 400 ms cycle
            // that gives 64 per pixel.
            const int64_t msPerPx = (int64_t)(m_nDrawRange / m_nWidth) * 1000 / rate;
            m_fScalePerPixel = (float)((double)msPerPx * 256.0 / cycleMs);
        }
    }
    const _QVTMTRACKITEM* item = ResizeItem();
    // Only a block that is not yet selected gets the base class's normal press handling.
    if (item && item->nState != ITEM_SELECTED)
        CQVTMTrackBase::OnLButtonDown(nFlags, point);
    SetCapture();
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
}

std::optional<int> CQVTMBlockTrack::EdgeLoops(int x) const {
    const _QVTMTRACKITEM* item = ResizeItem();
    // dParam is used as pixels per cycle, so zero, negative, NaN or infinite values give no
    // answer.
    if (!item || !(item->dParam > 0.0) || std::isinf(item->dParam))
        return std::nullopt;
    // With nX 100, dParam 30 and the pointer at 175, d is 75 and ceil(2.5) gives 3 loops. A
    // pointer at or left of the block's start gives 1.
    const int64_t d = (int64_t)x - item->nX;
    if (d <= 0)
        return 1;
    return (int)std::clamp<int64_t>(TruncateToInt(std::ceil((double)d / item->dParam)), 1,
                                    MAX_LOOPS);
}

std::optional<int> CQVTMBlockTrack::EdgeScale(int x) const {
    const _QVTMTRACKITEM* item = ResizeItem();
    if (!item || std::isnan(m_fScalePerPixel) || Loops(*item) < 1)
        return std::nullopt;
    // dx is measured from the block's current right end, so the value stays near 0 around the
    // press point. For example, 10 pixels right at 64 per pixel over 2 loops gives 320.
    const int64_t dx = (int64_t)x - Width(*item) - item->nX;
    const float v = (float)dx * m_fScalePerPixel / (float)Loops(*item);
    if (!std::isfinite(v))
        return std::nullopt;
    return (int)TruncateToInt(v);
}

void CQVTMBlockTrack::EdgeDragStep(UINT nFlags, CPoint point, BOOL bDrop) {
    const DWORD item = (DWORD)m_nResizeItem;
    // In loop mode, Ctrl is ignored after the press.
    if (!m_bScaleMode) {
        if (auto loops = EdgeLoops(point.x))
            m_pFrame->OnEvent(bDrop ? m_codes.nLoopDrop : m_codes.nLoopDrag, *loops, item, 0);
    } else if (nFlags & MK_CONTROL) {
        if (auto scale = EdgeScale(point.x))
            m_pFrame->OnEvent(bDrop ? m_codes.nScaleDrop : m_codes.nScaleDrag, *scale, item, 0);
    } else if (bDrop) {
        m_pFrame->OnEvent(m_codes.nScaleDrop, 0, item, 0);
    }
}

void CQVTMBlockTrack::EndEdgeDrag(UINT nFlags, CPoint point) {
    // The drop is reported while m_nResizeItem still names the dragged block, and only then is the
    // drag state cleared.
    EdgeDragStep(nFlags, point, TRUE);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (GetCapture() == this)
        ReleaseCapture();
    m_nResizeItem = -1;
    m_bScaleMode = FALSE;
    // After the drag state is cleared, the frame is told, with this row's index, that the release
    // is done.
    m_pFrame->OnEvent(TMEV_BUTTON_UP_DONE, m_nTrackIndex, 0, 0);
    CWnd::OnLButtonUp(nFlags, point);
}

BOOL CQVTMBlockTrack::MoveStep(UINT nFlags, CPoint point, UINT nMoveCode) {
    // Over an edge handle, a move only sets the resize cursor, even during a block drag.
    if (HitTestEdge(&point) >= 0) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        CWnd::OnMouseMove(nFlags, point);
        return FALSE;
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!m_bDragging) {
        CQVTMTrackBase::OnMouseMove(nFlags, point);
        return FALSE;
    }
    // Losing focus in the middle of a drag ends it without moving anything.
    if (GetFocus() != this) {
        m_bDragging = FALSE;
        CWnd::OnMouseMove(nFlags, point);
        return FALSE;
    }
    // Blocks move only once the pointer has moved horizontally since the last move, so vertical
    // jitter alone moves nothing.
    if (!m_bDragMoved && point.x != m_ptDragLast.x)
        m_bDragMoved = TRUE;
    if (m_bDragMoved)
        DragItems(nMoveCode, &point);
    m_ptDragLast = point;
    CWnd::OnMouseMove(nFlags, point);
    return TRUE;
}
