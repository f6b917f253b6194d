/*
 * Draws and handles one row of point keys, driven entirely by the QVKeyRowTraits the row is built
 * with. InitResources loads shown and selected pictures into one image list, UpdateItems turns
 * each readable key of the traits' key list into an item at its sample position, and DrawTrack
 * draws shown keys and then selected ones. A press picks a key or keeps an existing selection for
 * dragging, and moves and the release send the traits' drag and drop codes. Rows that follow
 * motion clips also refuse presses on clip spans and draw the clip overlay.
 */
#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"
#include "qvdatalib/QVDOMemKey.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Height of every key picture; a press outside nIconTop .. nIconTop+10 misses the row.
constexpr int ICON_HEIGHT = 11;
constexpr int GROW_BY = 4;
constexpr COLORREF MASK_COLOR = RGB(255, 255, 255);
// Keys closer than this to both neighbours are left out of a crowded row.
constexpr int64_t CROWDED = 4;

// Keys past the 32-bit sample range sit at its end (short of "none") instead of wrapping round.
DWORD KeySample(uint64_t rate, DWORD dwTime) {
    // The product is taken in 64 bits before dividing: 2500 ms at 48000 Hz gives 120000.
    const double sample = (double)(rate * dwTime) / 1000.0;
    return sample >= (double)(QV_NO_SAMPLE - 1) ? QV_NO_SAMPLE - 1 : (DWORD)sample;
}

// Truncates a stored value to a picture code; a value that is no number has no picture.
int KeyCode(float value) {
    // -1 falls outside every picture index, so DrawKeys draws no picture for it.
    if (std::isnan(value))
        return -1;
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return (int)value;
}

} // namespace

BOOL CQVTMOSKeyTrack::InitResources() {
    // The base result is not checked; this always returns TRUE.
    CQVTMTrackBase::InitResources();
    // Shown pictures fill indexes 0 .. nPictures-1 and selected ones follow, so a selected key's
    // picture is its code plus nPictures.
    m_imlKeys.Create(m_Traits.nIconWidth, ICON_HEIGHT, ILC_COLOR24 | ILC_MASK,
                     2 * m_Traits.nPictures, GROW_BY);
    // With the default width 11 this is 5, so a key is hit from x-5 up to x+4.
    m_nKeyHalfWidth = m_Traits.nIconWidth / 2;
    for (UINT first : {m_Traits.nShownBitmap, m_Traits.nSelectedBitmap}) {
        for (int i = 0; i < m_Traits.nPictures; ++i) {
            CBitmap bmp;
            if (m_pResource)
                bmp.Attach(m_pResource->GetBitmap(first + (UINT)i));
            m_imlKeys.Add(&bmp, MASK_COLOR);
        }
    }
    return TRUE;
}

BOOL CQVTMOSKeyTrack::UpdateItems(int nMode) {
    DWORD lo, hi;
    if (!BeginRebuild(nMode, lo, hi))
        return FALSE;
    const WAVEFORMATEX* format = m_pClip->pWave->pFormat;
    // No wave format gives a rate of 0, which puts every key at sample 0.
    const uint64_t rate = format ? format->nSamplesPerSec : 0;

    CQVDOMemKey* keys = m_pClip->*m_Traits.pKeys;
    _QVDOMEMFloatKeyEdit key;
    int order = 0;
    for (int k = keys ? keys->FindKey(0, QVDOMEM_FIND_FIRST) : -1; k >= 0; k = keys->NextKey(k)) {
        // An unreadable key is skipped and takes no order number.
        if (!keys->GetKey(k, &key))
            continue;
        // Filled in place: a copy of a record just written field by field stalls the store buffer.
        _QVTMTRACKITEM& item = m_arrItems[m_arrItems.Add(_QVTMTRACKITEM())];
        item.nOrder = order++;
        item.nStartSample = item.nEndSample = KeySample(rate, key.dwTime);
        item.nX = ItemX(item.nStartSample);
        // Rows with a single picture store code 0.
        item.nParam1 = m_Traits.nPictures > 1 ? KeyCode(key.fValue[2]) : 0;
        item.nParam2 = m_Traits.nItemParam;
        // Only rows that follow motion clips keep the NO_RANGE_SELECT flag.
        item.nKeyFlags =
            m_Traits.bFollowsMotionClips ? (int)(key.dwFlags & QVDOMEM_KEY_NO_RANGE_SELECT) : 0;
        item.nState = KeyItemState(item, lo, hi);
    }
    return CarryKeptStates(nMode);
}

int CQVTMOSKeyTrack::HitTest(CPoint* pPoint) {
    if (!pPoint)
        return -1;
    const int top = m_Traits.nIconTop;
    if (pPoint->y < top || pPoint->y >= top + ICON_HEIGHT)
        return -1;
    // Selected keys are tested before shown ones, each from the last item down, so a selected key
    // wins over a shown key under it; hidden keys are never hit.
    for (int state : {ITEM_SELECTED, ITEM_SHOWN}) {
        for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
            const _QVTMTRACKITEM& item = m_arrItems[i];
            if (item.nState == state && pPoint->x >= item.nX - m_nKeyHalfWidth &&
                pPoint->x < item.nX + m_nKeyHalfWidth)
                return i;
        }
    }
    return -1;
}

void CQVTMOSKeyTrack::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    if (!IsBound()) {
        m_bRedraw = FALSE;
        return;
    }
    // Key states follow the motion clips only for rows marked so, and only when a frame is set.
    if (m_Traits.bFollowsMotionClips && m_pFrame)
        m_pFrame->UpdateKeyStatebyClip((UINT)m_nTrackIndex);
    // Selected keys lie on top.
    DrawKeys(ITEM_SHOWN);
    DrawKeys(ITEM_SELECTED);
    if (m_Traits.bFollowsMotionClips)
        DrawMotionClipOverlay();
    m_bRedraw = FALSE;
}

void CQVTMOSKeyTrack::DrawKeys(int nState) {
    CDC* pDC = CDC::FromHandle(m_hMemDC);
    const int n = m_arrItems.GetSize();
    const int pictures = m_Traits.nPictures;
    int64_t lastX = 0;
    // A middle key within CROWDED pixels of the last key not skipped and of the next item is left
    // out: keys at 10, 12 and 14 draw 10 and 14. The next item is compared whatever its state.
    for (int i = 0; i < n; ++i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (item.nState != nState)
            continue;
        // The first and the last key always show.
        if (i > 0 && i < n - 1 && item.nX - lastX <= CROWDED &&
            (int64_t)m_arrItems[i + 1].nX - item.nX <= CROWDED)
            continue;
        const int code = pictures > 1 ? item.nParam1 : 0;
        if (code >= 0 && code < pictures) {
            const int picture = code + (nState == ITEM_SELECTED ? pictures : 0);
            m_imlKeys.Draw(pDC, picture, CPoint(item.nX - m_nKeyHalfWidth, m_Traits.nIconTop),
                           ILD_TRANSPARENT);
        }
        // A key passed over for an out-of-range code still counts as the last key for crowding.
        lastX = item.nX;
    }
}

bool CQVTMOSKeyTrack::PressBlockedByMotionClip(CPoint point) {
    // Rows that ignore motion clips never block a press.
    if (!m_Traits.bFollowsMotionClips)
        return false;
    return OnMotionClipSpan(point);
}

void CQVTMOSKeyTrack::OnLButtonDown(UINT nFlags, CPoint point) {
    // An unbound row passes the press to the base without focus or frame events.
    if (!IsBound()) {
        CQVTMTrackBase::OnLButtonDown(nFlags, point);
        return;
    }
    SetFocus();
    m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    m_pFrame->OnRelease(m_nTrackIndex);
    m_bDragMoved = FALSE;
    if (PressBlockedByMotionClip(point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    const int hit = HitTest(&point);
    // m_bDragging is set for any hit key; a press on a shown key then goes to the base handler
    // with the drag already armed.
    m_bDragging = hit >= 0;
    if (hit >= 0) {
        m_ptDragLast = point;
        // A press on the selection keeps it: a drag of all its keys may follow.
        if (m_arrItems[hit].nState == ITEM_SELECTED) {
            SetCapture();
            CWnd::OnLButtonDown(nFlags, point);
            return;
        }
    }
    CQVTMTrackBase::OnLButtonDown(nFlags, point);
}

void CQVTMOSKeyTrack::OnMouseMove(UINT nFlags, CPoint point) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!m_bDragging) {
        CQVTMTrackBase::OnMouseMove(nFlags, point);
        return;
    }
    // Losing the focus ends the drag without a drop.
    if (GetFocus() != this) {
        m_bDragging = FALSE;
    } else if (!m_bDragMoved && point.x == m_ptDragLast.x) {
        m_ptDragLast = point;
    } else {
        m_bDragMoved = TRUE;
        DragItems(m_Traits.nDragCode, &point);
        m_ptDragLast = point;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CQVTMOSKeyTrack::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        // A drag that lost the focus has ended without a drop.
        if (m_bDragMoved && GetFocus() == this)
            DragItems(m_Traits.nDropCode, &point);
        m_bDragging = FALSE;
    } else if (IsBound() && PressBlockedByMotionClip(point)) {
        EndSwallowedRelease(nFlags, point);
        return;
    }
    CQVTMTrackBase::OnLButtonUp(nFlags, point);
}
