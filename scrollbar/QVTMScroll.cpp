/*
 * Draws a horizontal strip whose thumb shows a window of a sample range (m_dwPos for m_dwPage
 * samples within m_dwRangeMin..m_dwRangeMax) and lets the mouse change that window. RenderBar
 * paints the thumb into an off-screen bitmap and records the pixel boundaries of its zones. The
 * mouse handlers hit-test against those boundaries, and DragTo moves the thumb in pixels.
 * UpdateWindowFromThumb turns pixels back into samples, and Notify reports the window to the
 * receiver. Clicking beside the thumb pages, and a timer repeats the paging; setting m_bRedraw is
 * what makes the next paint redraw.
 */
#include "QVTMScroll.h"

#include "support/Offscreen.h"

#include <algorithm>

namespace {
constexpr int BAR_HEIGHT = 9;
constexpr int END_WIDTH = 5;
// A held page click repeats after FIRST_REPEAT_MS, then every NEXT_REPEAT_MS.
constexpr UINT FIRST_REPEAT_MS = 500;
constexpr UINT NEXT_REPEAT_MS = 200;
constexpr UINT ID_THUMB_LEFT = 16029;
constexpr UINT ID_THUMB_RIGHT = 16030;
constexpr UINT ID_THUMB_MIDDLE = 16031;
} // namespace

CQVTMScroll::CQVTMScroll() = default;

CQVTMScroll::~CQVTMScroll() {
    ReleaseOffscreen(m_hMemDC, m_hMemBitmap, m_hOldMemBitmap);
    DestroyWindow();
}

BOOL CQVTMScroll::LoadBitmaps() {
    m_bmpLeft.LoadBitmap(ID_THUMB_LEFT);
    m_bmpRight.LoadBitmap(ID_THUMB_RIGHT);
    m_bmpMiddle.LoadBitmap(ID_THUMB_MIDDLE);
    return TRUE;
}

BOOL CQVTMScroll::CreateWnd(CWnd* pParent, CRect* pRect) {
    Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, *pRect, pParent, 1234);
    GetClientRect(&m_rcClient);
    CDC* pDC = GetDC();
    CreateOffscreen(pDC ? pDC->m_hDC : nullptr, m_rcClient.right, m_rcClient.bottom, m_hMemDC,
                    m_hMemBitmap, m_hOldMemBitmap);
    if (pDC)
        ReleaseDC(pDC);
    return TRUE;
}

void CQVTMScroll::Resize(CRect& rc) {
    int oldWidth = Width();
    int newWidth = rc.Width();
    if (oldWidth > 0) {
        // The thumb scales with the width: going from 200 to 400 pixels turns x 50, width 40 into
        // x 100, width 80; a zero old width leaves it as it is.
        m_nThumbX = (int)((double)m_nThumbX / oldWidth * newWidth);
        m_nThumbWidth = (int)((double)m_nThumbWidth / oldWidth * newWidth);
    }
    SetWindowPos(nullptr, 0, 0, newWidth, m_rcClient.bottom - m_rcClient.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(&m_rcClient);
    ReplaceOffscreenBitmap(m_hMemDC, m_hMemBitmap, m_rcClient.right, m_rcClient.bottom);
    m_bRedraw = TRUE;
    Invalidate(FALSE);
    UpdateWindow();
}

int CQVTMScroll::HitTestZone(int x) {
    int code = ZONE_NONE;
    // Boundaries are the ones RenderBar last recorded, in ascending order, so the highest one
    // below x wins: up to the thumb start is PAGE_LEFT, inside the thumb an edge or the body, past
    // its end PAGE_RIGHT, and x of 0 or less NONE.
    for (int i = 0; i < 5; ++i) {
        if (m_nZone[i] < x)
            code = i + 1;
    }
    // For paging the last x is forgotten, so DragTo never skips a page step at an unchanged
    // pointer.
    m_nLastX = (code == ZONE_PAGE_LEFT || code == ZONE_PAGE_RIGHT) ? -1 : x;
    return code;
}

void CQVTMScroll::BeginDrag(int x) {
    switch (m_nDragMode) {
    case ZONE_PAGE_LEFT:
    case ZONE_PAGE_RIGHT:
        m_nGrabOffset = 0;
        break;
    case ZONE_LEFT_EDGE:
    case ZONE_THUMB:
        // Offset from the pointer to the thumb's left end (right end for the right edge), so the
        // grabbed point stays under the pointer.
        m_nGrabOffset = m_nZone[1] - x;
        break;
    case ZONE_RIGHT_EDGE:
        m_nGrabOffset = m_nZone[4] - x;
        break;
    default:
        break;
    }
}

void CQVTMScroll::DragTo(int x) {
    if (x == m_nLastX)
        return;
    const int W = Width();
    const int L = m_nZone[1];
    int R = m_nZone[4];
    const int t = R - L;
    const DWORD range = m_dwRangeMax - m_dwRangeMin;
    int left = L, right = R;

    switch (m_nDragMode) {
    case ZONE_PAGE_LEFT:
    case ZONE_PAGE_RIGHT: {
        // An empty range has no pixel for any sample: paging over it changes nothing.
        if (range == 0)
            return;
        DWORD s;
        if (m_nDragMode == ZONE_PAGE_LEFT) {
            s = m_dwPos - m_dwPage;
            // Unsigned subtraction wraps below zero; reading the result as signed catches that and
            // stops at 0.
            if ((int32_t)s < 0)
                s = 0;
        } else {
            s = m_dwPos + m_dwPage;
            DWORD last = m_dwPage > m_dwRangeMax ? 0 : m_dwRangeMax - m_dwPage;
            if (s > last)
                s = last;
        }
        // The paged sample becomes a pixel with rounding: W 200, range 1000, s 250 gives
        // (50000+500)/1000 = 50; the thumb keeps its width and is clamped into the bar.
        left = (int)(((uint64_t)(uint32_t)W * s + range / 2) / range);
        if (left + t > W)
            left = W - t;
        if (left < 0)
            left = 0;
        right = left + t;
        m_dwPos = s;
        break;
    }
    case ZONE_LEFT_EDGE:
        // The right end stays put, and the left end is kept no closer to it than the minimum thumb
        // width.
        left = std::max(m_nGrabOffset + x, 0);
        if (R < left)
            R = left + t;
        if (left + m_nMinThumbWidth > R)
            left = R - m_nMinThumbWidth;
        right = R;
        break;
    case ZONE_THUMB:
        left = std::max(m_nGrabOffset + x, 0);
        if (left + t > W)
            left = W - t;
        right = left + t;
        break;
    case ZONE_RIGHT_EDGE:
        right = m_nGrabOffset + x;
        if (right < L + m_nMinThumbWidth)
            right = L + m_nMinThumbWidth;
        if (right > W)
            right = W;
        left = L;
        break;
    default:
        return;
    }

    m_nThumbX = left;
    m_nThumbWidth = right - left;
    // Edge drags change both the start and the length of the window, a body drag keeps the page
    // length, and paging has already set the position.
    if (m_nDragMode == ZONE_LEFT_EDGE || m_nDragMode == ZONE_RIGHT_EDGE)
        UpdateWindowFromThumb(true);
    else if (m_nDragMode == ZONE_THUMB)
        UpdateWindowFromThumb(false);
    m_nLastX = x;
    m_bRedraw = TRUE;
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CQVTMScroll::UpdateWindowFromThumb(bool recomputePage) {
    const int W = Width();
    if (W <= 0)
        return;
    const DWORD range = m_dwRangeMax - m_dwRangeMin;
    // Pixels back to samples: a thumb at 50 of W 200 over a range of 1000 gives 250 plus the range
    // minimum, and a width of 40 gives a page of 200.
    m_dwPos = (DWORD)((int64_t)m_nThumbX * (int64_t)range / W + m_dwRangeMin);
    if (recomputePage)
        m_dwPage = (DWORD)((int64_t)m_nThumbWidth * (int64_t)range / W);
    if (m_dwPage > range)
        m_dwPage = range;
    // A thumb touching the right end puts the window's end exactly at the range maximum, so
    // rounding down never leaves the last samples out of reach.
    if (m_nThumbX + m_nThumbWidth == W)
        m_dwPos = m_dwRangeMax - m_dwPage;
    if ((uint64_t)m_dwPos + m_dwPage > m_dwRangeMax)
        m_dwPos = m_dwRangeMax - m_dwPage;
}

void CQVTMScroll::RenderBar() {
    if (!m_hMemDC || !m_hMemBitmap || !m_bRedraw)
        return;
    const int W = Width();
    if (W < 3) {
        m_bRedraw = FALSE;
        return;
    }
    if ((int32_t)(m_dwRangeMax - m_dwRangeMin) < 0)
        return;
    int x = m_nThumbX, w = m_nThumbWidth;
    if (x + w > W)
        x = W - w;
    if (x < 0)
        x = 0;

    CDC* pDC = CDC::FromHandle(m_hMemDC);
    pDC->FillSolidRect(&m_rcClient, RGB(0, 0, 0));
    CDC src;
    src.CreateCompatibleDC(pDC);
    const int top = m_rcClient.top;
    if (m_bmpLeft.m_hObject) {
        CBitmap* old = src.SelectObject(&m_bmpLeft);
        pDC->BitBlt(x, top, END_WIDTH, BAR_HEIGHT, &src, 0, 0, SRCCOPY);
        src.SelectObject(old);
    }
    if (m_bmpMiddle.m_hObject) {
        BITMAP bm = {};
        m_bmpMiddle.GetBitmap(&bm);
        CBitmap* old = src.SelectObject(&m_bmpMiddle);
        pDC->StretchBlt(x + END_WIDTH, top, w - END_WIDTH, BAR_HEIGHT, &src, 0, 0, bm.bmWidth,
                        bm.bmHeight, SRCCOPY);
        src.SelectObject(old);
    }
    if (m_bmpRight.m_hObject) {
        CBitmap* old = src.SelectObject(&m_bmpRight);
        pDC->BitBlt(x + w - END_WIDTH, top, END_WIDTH, BAR_HEIGHT, &src, 0, 0, SRCCOPY);
        src.SelectObject(old);
    }

    // Grab width of each edge: 8 pixels for thumbs wider than 32, otherwise a quarter of the width
    // but at least 2, so a 20-pixel thumb gets 5.
    const int g = w > 32 ? 8 : std::max(2, w >> 2);
    m_nZone[0] = 0;
    m_nZone[1] = x;
    m_nZone[2] = x + g;
    m_nZone[3] = x + w - g;
    m_nZone[4] = x + w;
    m_bRedraw = FALSE;
}

void CQVTMScroll::OnPaint() {
    CPaintDC dc(this);
    if (m_bRedraw)
        RenderBar();
    BitBlt(dc.m_hDC, 0, 0, Width(), m_rcClient.bottom - m_rcClient.top, m_hMemDC, 0, 0, SRCCOPY);
}

BOOL CQVTMScroll::OnEraseBkgnd(CDC*) {
    // Erasing is skipped because OnPaint covers the whole client area from the memory picture.
    return TRUE;
}

void CQVTMScroll::Notify() {
    if (m_pNotify)
        m_pNotify->OnScroll(m_dwPos, m_dwPos + m_dwPage);
}

void CQVTMScroll::SetZoneCursor(int zone) {
    bool edge = zone == ZONE_LEFT_EDGE || zone == ZONE_RIGHT_EDGE;
    SetCursor(LoadCursor(nullptr, edge ? IDC_SIZEWE : IDC_ARROW));
}

void CQVTMScroll::OnLButtonDown(UINT, CPoint point) {
    if (m_dwRangeMax == 0)
        return;
    SetCapture();
    int code = HitTestZone(point.x);
    m_nDragMode = code;
    SetZoneCursor(code);
    BeginDrag(point.x);
    if (code == ZONE_PAGE_LEFT || code == ZONE_PAGE_RIGHT) {
        DragTo(point.x);
        Notify();
        SetTimer(REPEAT_TIMER, FIRST_REPEAT_MS, nullptr);
    }
}

void CQVTMScroll::OnMouseMove(UINT, CPoint point) {
    if (m_dwRangeMax == 0)
        return;
    if (m_nDragMode != ZONE_NONE) {
        SetZoneCursor(m_nDragMode);
        DragTo(point.x);
        Notify();
    } else {
        SetZoneCursor(HitTestZone(point.x));
    }
}

void CQVTMScroll::OnLButtonUp(UINT, CPoint point) {
    if (m_dwRangeMax == 0)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    int code = HitTestZone(point.x);
    m_nDragMode = ZONE_NONE;
    SetZoneCursor(code);
}

void CQVTMScroll::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != REPEAT_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer is one-shot: it is killed on each tick and re-armed only while paging goes on, so
    // releasing the button or the thumb reaching the pointer stops it.
    KillTimer(REPEAT_TIMER);
    if (m_nDragMode == ZONE_NONE)
        return;
    POINT pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    int code = HitTestZone(pt.x);
    if (code != ZONE_PAGE_LEFT && code != ZONE_PAGE_RIGHT)
        return;
    DragTo(pt.x);
    Notify();
    if (m_nDragMode != ZONE_NONE)
        SetTimer(REPEAT_TIMER, NEXT_REPEAT_MS, nullptr);
}
