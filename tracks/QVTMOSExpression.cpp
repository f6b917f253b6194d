#include "QVTMOSExpression.h"

#include "frame/QVTMEvents.h"

#include "qvdatalib/QVDOMemKey.h"
#include "qvplatform/input.h"

#include <algorithm>

namespace {

constexpr UINT ID_FIRST_ICON = 16100;
constexpr UINT ID_FIRST_SELECTED_ICON = 16200;
constexpr int ICON_COUNT = 57;
constexpr UINT ID_LEVEL_FRAME = 16013;
constexpr UINT ID_SELECTED_LEVEL_FRAME = 16014;
constexpr COLORREF WHITE = RGB(255, 255, 255);

constexpr int ICON_WIDTH = 22;
constexpr int ICON_HEIGHT = 25;
constexpr int ICON_HALF = 11;
constexpr int ICON_TOP = 1;
constexpr int LEVEL_WIDTH = 11;
constexpr int LEVEL_HEIGHT = 30;
constexpr int LEVEL_HALF = 5;
constexpr int LEVEL_TOP = 27;
constexpr int LEVEL_BOTTOM = 57;
// Rows of a bar's fill at level 255.
constexpr int FILL_HEIGHT = 28;
// The band of pointer rows a level drag maps onto 255 .. 0.
constexpr int DRAG_TOP = 28;
constexpr int DRAG_BOTTOM = 56;
// Rows where a press lands on a key's bar.
constexpr int BAR_HIT_TOP = 28;
constexpr int BAR_HIT_BOTTOM = 58;
// A level handle: the 3 rows at the top of the fill, 7 columns around the key.
constexpr int HANDLE_LEFT = -3;
constexpr int HANDLE_RIGHT = 4;
constexpr int HANDLE_HEIGHT = 3;
constexpr int MAX_LEVEL = 255;
// Crowded keys closer than this to both neighbours are not drawn.
constexpr int CROWDED = 4;
// Icon number that older data uses for the last icon.
constexpr int LEGACY_LAST_ICON = 32768;
constexpr int LAST_ICON = 56;

constexpr COLORREF FILL_COLOR[2] = {RGB(0, 0, 0), RGB(40, 40, 40)};
constexpr COLORREF LINE_COLOR[2] = {RGB(255, 255, 255), RGB(180, 180, 180)};

// Truncation toward zero that answers NaN with 0 and clamps what no int holds.
int TruncToInt(float v) {
    if (v != v)
        return 0;
    if (v >= 2147483648.0f)
        return INT32_MAX;
    if (v < -2147483648.0f)
        return INT32_MIN;
    return (int)v;
}

// The key's time in samples; times beyond what a DWORD counts stay at its end.
DWORD KeySample(DWORD rate, DWORD ms) {
    const double v = (double)((uint64_t)rate * ms) / 1000.0;
    return (DWORD)std::min<uint64_t>((uint64_t)v, 0xFFFFFFFF);
}

// Height of the filled part of a bar of the given span, kept inside the bar.
int FillHeight(int span, int level) {
    return (int)std::clamp<int64_t>((int64_t)span * level / MAX_LEVEL, 0, std::max(span, 0));
}

int LevelAt(int y) {
    y = std::clamp(y, DRAG_TOP, DRAG_BOTTOM);
    return MAX_LEVEL + (DRAG_TOP - y) * MAX_LEVEL / FILL_HEIGHT;
}

// Offsets from an item's x, in 64 bits: item x can lie anywhere when a key lies far outside the
// view.
bool Within(int64_t v, int64_t lo, int64_t hi) {
    return v >= lo && v < hi;
}

} // namespace

BOOL CQVTMOSExpression::InitResources() {
    if (!CQVTMTrackBase::InitResources())
        return FALSE;
    m_nLevelHalfWidth = LEVEL_HALF;
    m_nIconHalfWidth = ICON_HALF;
    m_imlIcon.Create(ICON_WIDTH, ICON_HEIGHT, ILC_COLOR24 | ILC_MASK, 2 * ICON_COUNT, 4);
    m_imlLevel.Create(LEVEL_WIDTH, LEVEL_HEIGHT, ILC_COLOR24, 2, 4);
    auto add = [this](CImageList& list, UINT id) {
        CBitmap bmp;
        if (m_pResource)
            bmp.Attach(m_pResource->GetBitmap(id));
        list.Add(&bmp, WHITE);
    };
    for (UINT id = ID_FIRST_ICON; id < ID_FIRST_ICON + ICON_COUNT; ++id)
        add(m_imlIcon, id);
    for (UINT id = ID_FIRST_SELECTED_ICON; id < ID_FIRST_SELECTED_ICON + ICON_COUNT; ++id)
        add(m_imlIcon, id);
    add(m_imlLevel, ID_LEVEL_FRAME);
    add(m_imlLevel, ID_SELECTED_LEVEL_FRAME);
    for (int i = 0; i < 2; ++i) {
        m_brLevel[i].CreateSolidBrush(FILL_COLOR[i]);
        m_penLevel[i].CreatePen(PS_SOLID, 1, LINE_COLOR[i]);
    }
    return TRUE;
}

BOOL CQVTMOSExpression::UpdateItems(int nMode) {
    DWORD lo, hi;
    if (!BeginRebuild(nMode, lo, hi))
        return FALSE;
    const WAVEFORMATEX* format = m_pClip->pWave->pFormat;
    const DWORD rate = format ? format->nSamplesPerSec : 0;

    if (CQVDOMemKey* keys = m_pClip->pExpressionKeys) {
        _QVDOMEMFloatKeyEdit key;
        int n = 0;
        for (int k = keys->FindKey(0, QVDOMEM_FIND_FIRST); k >= 0; k = keys->NextKey(k)) {
            if (!keys->GetKey(k, &key))
                break;
            // Filled in place: a copy of a record just written field by field stalls the store
            // buffer.
            _QVTMTRACKITEM& item = m_arrItems[m_arrItems.Add(_QVTMTRACKITEM())];
            item.nOrder = n++;
            item.nStartSample = item.nEndSample = KeySample(rate, key.dwTime);
            item.nX = ItemX(item.nStartSample);
            item.nParam1 = TruncToInt(key.fValue[3]);
            item.nParam2 = TruncToInt(key.fValue[4]);
            if (item.nParam2 == LEGACY_LAST_ICON)
                item.nParam2 = LAST_ICON;
            item.nKeyFlags = (int)(key.dwFlags & QVDOMEM_KEY_NO_RANGE_SELECT);
            item.nState = KeyItemState(item, lo, hi);
        }
    }
    return CarryKeptStates(nMode);
}

void CQVTMOSExpression::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    if (!IsBound()) {
        m_bRedraw = FALSE;
        return;
    }
    m_pFrame->UpdateKeyStatebyClip((UINT)m_nTrackIndex);
    CDC* pDC = CDC::FromHandle(m_hMemDC);
    DrawPass(pDC, ITEM_SHOWN);
    DrawPass(pDC, ITEM_SELECTED);
    DrawMotionClipOverlay();
    m_bRedraw = FALSE;
}

void CQVTMOSExpression::DrawPass(CDC* pDC, int nState) {
    const int n = m_arrItems.GetSize();
    const int look = nState == ITEM_SELECTED ? 1 : 0;
    int64_t lastX = 0;
    for (int i = 0; i < n; ++i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (item.nState != nState)
            continue;
        const int64_t x = item.nX;
        if (i > 0 && i < n - 1 && x - lastX <= CROWDED && m_arrItems[i + 1].nX - x <= CROWDED)
            continue;
        lastX = x;
        // Nothing of a key this far outside shows; its x would not survive the offsets below.
        if (x < -ICON_WIDTH || x > m_nWidth + ICON_WIDTH)
            continue;
        // Numbers outside the icon set draw no icon rather than one of the other look.
        if (item.nParam2 >= 0 && item.nParam2 < ICON_COUNT)
            m_imlIcon.Draw(pDC, item.nParam2 + look * ICON_COUNT,
                           CPoint(item.nX - ICON_HALF, ICON_TOP), ILD_TRANSPARENT);
        if (m_bShowLevels) {
            m_imlLevel.Draw(pDC, look, CPoint(item.nX - LEVEL_HALF, LEVEL_TOP), ILD_NORMAL);
            RECT bar = {item.nX - LEVEL_HALF, LEVEL_TOP, item.nX + LEVEL_HALF + 1, LEVEL_BOTTOM};
            DrawLevel(pDC, &bar, item.nParam1, &m_brLevel[look], &m_penLevel[look]);
        }
    }
}

void CQVTMOSExpression::DrawLevel(CDC* pDC, RECT* pRect, int nLevel, CBrush* pBrush, CPen* pPen) {
    const int h = FillHeight(pRect->bottom - 2 - pRect->top, nLevel);
    RECT fill = {pRect->left + 2, pRect->bottom - 2 - h, pRect->right - 2, pRect->bottom - 2};
    pDC->FillRect(&fill, pBrush);
    if (h >= 2) {
        CPen* pOld = pDC->SelectObject(pPen);
        pDC->MoveTo(pRect->left + 3, pRect->bottom - 1 - h);
        pDC->LineTo(pRect->right - 3, pRect->bottom - 1 - h);
        pDC->SelectObject(pOld);
    }
}

int CQVTMOSExpression::HitTest(CPoint* pPoint) {
    if (!pPoint)
        return -1;
    const int y = pPoint->y;
    for (int state : {ITEM_SELECTED, ITEM_SHOWN}) {
        for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
            const _QVTMTRACKITEM& item = m_arrItems[i];
            if (item.nState != state)
                continue;
            const int64_t dx = (int64_t)pPoint->x - item.nX;
            const bool onIcon = Within(dx, -ICON_HALF, ICON_HALF) && Within(y, 0, ICON_HEIGHT);
            const bool onBar =
                Within(dx, -LEVEL_HALF, LEVEL_HALF + 1) && Within(y, BAR_HIT_TOP, BAR_HIT_BOTTOM);
            if (onIcon || onBar)
                return i;
        }
    }
    return -1;
}

int CQVTMOSExpression::HitTestLevel(CPoint* pPoint, RECT* pRect) {
    // A hidden band has no handles, and a key outside the view draws none.
    if (!pPoint || !m_bShowLevels)
        return -1;
    for (int i = 0; i < m_arrItems.GetSize(); ++i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (item.nState == ITEM_HIDDEN)
            continue;
        const int top = DRAG_BOTTOM - FillHeight(FILL_HEIGHT, item.nParam1);
        const int64_t dx = (int64_t)pPoint->x - item.nX;
        if (Within(dx, HANDLE_LEFT, HANDLE_RIGHT) && Within(pPoint->y, top, top + HANDLE_HEIGHT)) {
            if (pRect)
                *pRect = {item.nX + HANDLE_LEFT, top, item.nX + HANDLE_RIGHT, DRAG_BOTTOM};
            return i;
        }
    }
    return -1;
}

DWORD CQVTMOSExpression::LevelTargets() const {
    int first, last;
    GetSelectedRange(first, last);
    if (first < 0)
        first = last = m_nLevelItem;
    return (DWORD)first * 65536u + (DWORD)last;
}

void CQVTMOSExpression::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    if (!IsBound()) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    m_pFrame->OnRelease(m_nTrackIndex);
    m_bDragMoved = FALSE;
    if (OnMotionClipSpan(point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }

    RECT bar;
    m_nLevelItem = HitTestLevel(&point, &bar);
    if (m_nLevelItem >= 0) {
        if (m_arrItems[m_nLevelItem].nState != ITEM_SELECTED) {
            // Selects the key; the gesture goes on as a drag of its level.
            CQVTMTrackBase::OnLButtonDown(nFlags, point);
            return;
        }
        SetCapture();
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }

    PressItems(nFlags, point, HitTest(&point));
}

void CQVTMOSExpression::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bShowLevels && m_nLevelItem >= 0) {
        m_pFrame->OnEvent(TMEV_EXPRESSION_LEVEL_DRAG, LevelAt(point.y), LevelTargets(), 0);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    RECT bar;
    const bool onHandle = HitTestLevel(&point, &bar) >= 0;
    SetCursor(LoadCursor(nullptr, onHandle ? IDC_SIZENS : IDC_ARROW));
    if (onHandle) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }

    if (!m_bDragging) {
        CQVTMTrackBase::OnMouseMove(nFlags, point);
        return;
    }
    if (GetFocus() != this) {
        m_bDragging = FALSE;
    } else {
        if (!m_bDragMoved && point.x != m_ptDragLast.x)
            m_bDragMoved = TRUE;
        if (m_bDragMoved)
            DragItems(TMEV_EXPRESSION_MOVE_DRAG, &point);
        m_ptDragLast = point;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CQVTMOSExpression::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_nLevelItem >= 0) {
        m_pFrame->OnEvent(TMEV_EXPRESSION_LEVEL_DROP, LevelAt(point.y), LevelTargets(), 0);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        if (GetCapture() == this)
            ReleaseCapture();
        m_nLevelItem = -1;
        m_pFrame->OnEvent(TMEV_BUTTON_UP_DONE, TRACK_EXPRESSION, 0, 0);
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    if (m_bDragging) {
        if (m_bDragMoved)
            DragItems(TMEV_EXPRESSION_MOVE_DROP, &point);
        m_bDragging = FALSE;
    } else if (IsBound() && OnMotionClipSpan(point)) {
        EndSwallowedRelease(nFlags, point);
        return;
    }
    CQVTMTrackBase::OnLButtonUp(nFlags, point);
}
