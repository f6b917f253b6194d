/*
 * Paints the frame's left-hand caption column and the z-order button, and runs that button's hover
 * and click states. OnPaint stacks each visible track's caption picture from the top in display
 * order; the wave caption is stretched to its row height, and an expression track showing levels
 * draws one caption per level. The button has four states: each hover state is one below its plain
 * state. OnMouseMove, the hover timer and EndHover step between a plain state and its hover state,
 * and OnLButtonUp swaps front and back and reports the new order through OnEvent.
 */
#include "QVTMFrame.h"

#include "tracks/QVTMOSExpression.h"
#include "tracks/QVTMTrackBase.h"

#include <algorithm>

namespace {
// One-shot timer armed when the cursor enters the button; its tick ends the hover if the cursor
// has since left.
constexpr UINT_PTR HOVER_TIMER = 100;
constexpr UINT HOVER_MS = 100;
// Rows at the top and at the bottom of the wave caption that are copied unstretched.
constexpr int WAVE_EDGE_ROWS = 4;
constexpr int BUTTON_X = 102;
constexpr int BUTTON_SIZE = 14;
// Also the image index drawn from m_ImageList. Hover is plain minus one, which is why the hover
// code uses ++ and --.
enum { ZORDER_BACK_HOVER = 0, ZORDER_BACK = 1, ZORDER_FRONT_HOVER = 2, ZORDER_FRONT = 3 };

// Copies rows [srcY, srcY + rows) of the picture selected into src to y.
void CopyRows(CDC& dst, CDC& src, int width, int y, int srcY, int rows) {
    // A zero or negative count draws nothing. This happens for the middle band when a wave caption
    // is shorter than 8 rows.
    if (rows > 0)
        dst.BitBlt(0, y, width, rows, &src, 0, srcY, SRCCOPY);
}

// A null handle gives an all-zero BITMAP, so its width and height read as 0.
BITMAP Describe(HBITMAP bmp) {
    BITMAP bm = {};
    if (bmp)
        GetObject(bmp, sizeof(BITMAP), &bm);
    return bm;
}
} // namespace

// A 14 by 14 square at x 102 whose top is 18 px above the bottom of the visible area; with a
// height of 300 it spans (102,282) to (116,296).
CRect CQVTMFrame::ZOrderButtonRect() {
    CRect visible;
    GetVisbleWndRect(visible);
    const int h = visible.Height();
    return CRect(BUTTON_X, h - 18, BUTTON_X + BUTTON_SIZE, h - 18 + BUTTON_SIZE);
}

void CQVTMFrame::OnPaint() {
    CPaintDC dc(this);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    int y = 0;
    // Copies a whole picture at the running y and returns its height so the caller can advance y;
    // returns 0 for a null handle.
    auto copyPicture = [&](HBITMAP bmp) {
        const BITMAP bm = Describe(bmp);
        if (!bmp)
            return 0;
        HGDIOBJ old = mem.SelectObject(bmp);
        CopyRows(dc, mem, bm.bmWidth, y, 0, bm.bmHeight);
        mem.SelectObject(old);
        return (int)bm.bmHeight;
    };

    // Null or hidden tracks take no space; every other track adds its caption height to y.
    for (int pos = 0; pos < 10; ++pos) {
        const int t = m_nDisplayOrder[pos];
        CQVTMTrackBase* track = m_pTrack[t];
        if (!track || !track->m_bVisible)
            continue;
        if (t == TRACK_WAVE) {
            // The caption stretches by repeating its plain row 4 above and below its middle.
            HBITMAP bmp = (HBITMAP)m_pHeaderBitmap[t]->m_hObject;
            const BITMAP bm = Describe(bmp);
            // The wave row includes the scroll bar under it.
            const int rowHeight = track->m_nTrackHeight + SCROLL_HEIGHT;
            if (bmp) {
                const int h = bm.bmHeight, w = bm.bmWidth;
                // Spare rows are split, with the upper half rounding up: k = 5 gives upper 3 and
                // lower 2. A negative k leaves both loops idle.
                const int k = rowHeight - h;
                const int upper = (int)(k / 2.0 + 0.5);
                const int lower = k / 2;
                HGDIOBJ old = mem.SelectObject(bmp);
                int yy = y;
                CopyRows(dc, mem, w, yy, 0, WAVE_EDGE_ROWS);
                yy += WAVE_EDGE_ROWS;
                for (int i = 0; i < upper; ++i)
                    CopyRows(dc, mem, w, yy++, WAVE_EDGE_ROWS, 1);
                // The middle band starts at row 4; y advances by max(h - 8, 0) so a short picture
                // does not pull later rows upward.
                CopyRows(dc, mem, w, yy, WAVE_EDGE_ROWS, h - 8);
                yy += std::max(h - 8, 0);
                for (int i = 0; i < lower; ++i)
                    CopyRows(dc, mem, w, yy++, WAVE_EDGE_ROWS, 1);
                CopyRows(dc, mem, w, yy, h - WAVE_EDGE_ROWS, WAVE_EDGE_ROWS);
                mem.SelectObject(old);
            }
            // The wave row always takes its full height, even without a caption picture.
            y += rowHeight;
        } else if (t == TRACK_EXPRESSION && static_cast<CQVTMOSExpression*>(track)->m_bShowLevels) {
            for (CBitmap& caption : m_LevelCaptions)
                y += copyPicture((HBITMAP)caption.m_hObject);
        } else {
            y += copyPicture((HBITMAP)m_pHeaderBitmap[t]->m_hObject);
        }
    }
    // The closing picture at index 10 is drawn 2 rows higher, so it overlaps the bottom of the
    // last caption.
    y -= 2;
    copyPicture((HBITMAP)m_pHeaderBitmap[10]->m_hObject);

    // Drawn through a separate client DC after the captions, only while the comic-ex track is
    // visible.
    if (m_pTrack[TRACK_COMIC_EX] && m_pTrack[TRACK_COMIC_EX]->m_bVisible) {
        CClientDC window(this);
        const CRect button = ZOrderButtonRect();
        m_ImageList.Draw(&window, m_nZOrderBtn, button.TopLeft(), ILD_TRANSPARENT);
    }
}

// Any value other than 0 or 1 leaves the state unchanged.
void CQVTMFrame::SetZOrderBtn(int nFront) {
    if (nFront == 0)
        m_nZOrderBtn = ZORDER_BACK;
    else if (nFront == 1)
        m_nZOrderBtn = ZORDER_FRONT;
}

BOOL CQVTMFrame::ZOrderBtnHitTest(CPoint& pt) {
    return m_pTrack[TRACK_COMIC_EX] && m_pTrack[TRACK_COMIC_EX]->m_bVisible &&
           ZOrderButtonRect().PtInRect(pt);
}

void CQVTMFrame::EndHover() {
    // Only a hover state steps up to its plain state; a plain state is left alone, so no repaint
    // is requested.
    if (m_nZOrderBtn == ZORDER_BACK_HOVER || m_nZOrderBtn == ZORDER_FRONT_HOVER) {
        ++m_nZOrderBtn;
        Invalidate(FALSE);
    }
}

void CQVTMFrame::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_pTrack[TRACK_COMIC_EX] && m_pTrack[TRACK_COMIC_EX]->m_bVisible) {
        if (ZOrderBtnHitTest(point)) {
            // Only a plain state steps down to hover, so repeated moves over the button neither
            // repaint nor re-arm the timer.
            if (m_nZOrderBtn == ZORDER_BACK || m_nZOrderBtn == ZORDER_FRONT) {
                --m_nZOrderBtn;
                Invalidate(FALSE);
                SetTimer(HOVER_TIMER, HOVER_MS, nullptr);
            }
        } else {
            EndHover();
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CQVTMFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != HOVER_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Killed on its first tick; it is armed again only when the cursor next enters the button.
    KillTimer(HOVER_TIMER);
    if (!m_pTrack[TRACK_COMIC_EX] || !m_pTrack[TRACK_COMIC_EX]->m_bVisible)
        return;
    CPoint pt;
    GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (!ZOrderBtnHitTest(pt))
        EndHover();
}

void CQVTMFrame::OnLButtonUp(UINT nFlags, CPoint point) {
    OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    // The release that ends a double click is swallowed; OnLButtonDblClk set the flag.
    if (m_bDblClk) {
        m_bDblClk = FALSE;
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    if (ZOrderBtnHitTest(point)) {
        // Either back state moves to front, and either front state moves to back. The event
        // reports 1 for front and 0 for back.
        if (m_nZOrderBtn == ZORDER_BACK_HOVER || m_nZOrderBtn == ZORDER_BACK) {
            m_nZOrderBtn = ZORDER_FRONT;
            OnEvent(TMEV_ZORDER, TRACK_COMIC_EX, 1, 0);
        } else {
            m_nZOrderBtn = ZORDER_BACK;
            OnEvent(TMEV_ZORDER, TRACK_COMIC_EX, 0, 0);
        }
        Invalidate(FALSE);
        return;
    }
    // Any other release passes the page range's start as both ends of the OS selection and then
    // reports the release as done.
    int start = 0, end = 0;
    GetPageRange(start, end);
    SetOSSelection(start, start);
    OnEvent(TMEV_BUTTON_UP_DONE, 0, 0, 0);
    CWnd::OnLButtonUp(nFlags, point);
}
