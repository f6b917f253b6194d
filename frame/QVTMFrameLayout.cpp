/*
 * Builds and arranges the frame window. The constructor loads header bitmaps, menu labels and a
 * z-order image list from the resource module. ApplyWindow then creates the window, places the
 * scroll strip at the top and adds the ten rows. AddTrack stacks each row below the previous one,
 * using m_rcLayout as a running rectangle shared by these steps. Later, UpdateTrack and OnResize
 * re-stack the visible rows in m_nDisplayOrder and size the window to their total height.
 * ApplyWindow must run before anything else touches m_pTrack or m_pScroll.
 */
#include "QVTMFrame.h"

#include "scrollbar/QVTMScroll.h"
#include "tracks/QVTMOSCamera.h"
#include "tracks/QVTMOSComicEffectEx.h"
#include "tracks/QVTMOSExpression.h"
#include "tracks/QVTMOSEyes.h"
#include "tracks/QVTMOSHead.h"
#include "tracks/QVTMOSMotionClip.h"
#include "tracks/QVTMOSShoulder.h"
#include "tracks/QVTMOSViseme.h"
#include "tracks/QVTMOSWave.h"

namespace {

// Per-row height in pixels, plus bitmap resource ids for the normal and the selected background.
struct TrackInfo {
    int nHeight;
    UINT nBack;
    UINT nSelBack;
};

// By track index.
constexpr TrackInfo TRACKS[10] = {
    {19, 16001, 16002}, {59, 16003, 16004}, {19, 16005, 16006}, {17, 16007, 16008},
    {17, 16009, 16010}, {17, 16032, 16035}, {19, 16011, 16012}, {19, 16054, 16055},
    {28, 16044, 16045}, {17, 16056, 16057},
};

// (track, display position) in the order the rows are added.
constexpr int PLACEMENT[10][2] = {{0, 0}, {6, 1}, {8, 2}, {9, 3}, {1, 4},
                                  {3, 5}, {4, 6}, {5, 7}, {2, 8}, {7, 9}};

// Track index of each host visibility id 1..10.
constexpr int VISIBILITY_TRACK[11] = {-1, 6, 8, 9, 1, 1, 3, 4, 5, 2, 7};

// Full height of the expression row, equal to its entry in TRACKS.
constexpr int EXPRESSION_HEIGHT = 59;
// Removed from the expression row when its levels are hidden: 59 - 32 leaves 27.
constexpr int LEVEL_BAND_HEIGHT = 32;
constexpr int WAVE_HEIGHT = 19;
// Header bitmaps for the ten rows have consecutive ids from here; the eleventh bitmap uses
// ID_HEADER_BOTTOM.
constexpr UINT ID_FIRST_HEADER = 16336;
constexpr UINT ID_HEADER_BOTTOM = 16372;
// Label i (1 to 10) is loaded from ID_FIRST_MENU_TEXT + i - 1.
constexpr UINT ID_FIRST_MENU_TEXT = 16354;
constexpr UINT ID_FIRST_ZORDER = 16060;
// Width and height in pixels of each of the four z-order icons.
constexpr int ZORDER_SIZE = 14;

} // namespace

CQVTMFrame::CQVTMFrame() : m_ResourceDLL(nullptr) {
    m_ResourceDLL.SetUpForTimeline();

    // Eleven bitmaps: indexes 0 to 9 come from consecutive header ids, and index 10 is the bottom
    // header.
    for (int i = 0; i < 11; ++i) {
        m_pHeaderBitmap[i] = new CBitmap;
        m_pHeaderBitmap[i]->LoadBitmap(i < 10 ? ID_FIRST_HEADER + i : ID_HEADER_BOTTOM);
    }

    WCHAR buf[260];
    for (int i = 1; i <= 10; ++i) {
        // Cleared first so that a failed lookup leaves an empty label.
        buf[0] = 0;
        m_ResourceDLL.GetString(ID_FIRST_MENU_TEXT + i - 1, buf, 260);
        // Index 0 stays unused so that labels 1 to 10 line up with the menu command numbers.
        m_strMenuText[i] = buf;
    }

    m_ImageList.Create(ZORDER_SIZE, ZORDER_SIZE, ILC_COLOR24 | ILC_MASK, 4, 4);
    for (UINT id = ID_FIRST_ZORDER; id < ID_FIRST_ZORDER + 4; ++id) {
        CBitmap bmp;
        bmp.Attach(m_ResourceDLL.GetBitmap(id));
        // White pixels become the icon mask.
        m_ImageList.Add(&bmp, RGB(255, 255, 255));
    }
}

// The scroll strip goes first, then each row (with ReleaseResources before delete), then the
// bitmaps, and finally the drop target registration and the window. The null checks allow rows
// that were never created.
CQVTMFrame::~CQVTMFrame() {
    delete m_pScroll;
    m_pScroll = nullptr;
    for (auto*& track : m_pTrack) {
        if (track) {
            track->ReleaseResources();
            delete track;
            track = nullptr;
        }
    }
    for (auto*& bmp : m_pHeaderBitmap) {
        delete bmp;
        bmp = nullptr;
    }
    m_DropTarget.Revoke();
    DestroyWindow();
}

// These accessors cast without checking, so they rely on ApplyWindow having put that class in that
// slot.
CQVTMOSWave* CQVTMFrame::Wave() const {
    return static_cast<CQVTMOSWave*>(m_pTrack[TRACK_WAVE]);
}

CQVTMOSExpression* CQVTMFrame::Expression() const {
    return static_cast<CQVTMOSExpression*>(m_pTrack[TRACK_EXPRESSION]);
}

CQVTMOSMotionClip* CQVTMFrame::MotionClip() const {
    return static_cast<CQVTMOSMotionClip*>(m_pTrack[TRACK_MOTION_CLIP]);
}

BOOL CQVTMFrame::ApplyWindow(CWnd* pParent, CRect* pRect) {
    Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, *pRect, pParent, 1234);
    GetClientRect(&m_rcLayout);
    m_DropTarget.m_pFrame = this;

    m_pScroll = new CQVTMScroll;
    m_pScroll->SetEventInterface(this);
    m_pScroll->LoadBitmaps();
    // Everything right of the header column belongs to the rows; the first slot is the scroll
    // strip, SCROLL_HEIGHT tall.
    m_rcLayout.left += m_nHeaderWidth;
    m_rcLayout.bottom = m_rcLayout.top + SCROLL_HEIGHT;
    // The scroll state starts with an empty range and position, and its thumb spans the full
    // width.
    m_pScroll->m_dwRangeMin = m_pScroll->m_dwRangeMax = 0;
    m_pScroll->m_dwPos = m_pScroll->m_dwPage = 0;
    m_pScroll->m_nThumbX = 0;
    m_pScroll->m_nDragMode = 0;
    m_pScroll->m_nLastX = 0;
    m_pScroll->m_nGrabOffset = 0;
    m_pScroll->m_nThumbWidth = m_rcLayout.Width();
    m_pScroll->CreateWnd(this, &m_rcLayout);

    m_pTrack[TRACK_WAVE] = new CQVTMOSWave;
    m_pTrack[TRACK_VISEME] = new CQVTMOSViseme;
    m_pTrack[TRACK_MOTION_CLIP] = new CQVTMOSMotionClip;
    m_pTrack[TRACK_CAMERA] = new CQVTMOSCamera;
    m_pTrack[TRACK_EXPRESSION] = new CQVTMOSExpression;
    m_pTrack[TRACK_HEAD] = new CQVTMOSHead;
    m_pTrack[TRACK_EYES] = new CQVTMOSEyes;
    m_pTrack[TRACK_SHOULDER] = new CQVTMOSShoulder;
    m_pTrack[TRACK_COMIC] = new CQVTMOSComicEffect;
    m_pTrack[TRACK_COMIC_EX] = new CQVTMOSComicEffectEx;
    // PLACEMENT lists display positions 0 to 9 in order, so the rows are stacked top to bottom
    // exactly as they are displayed.
    for (const auto& p : PLACEMENT)
        AddTrack(p[0], p[1]);

    MarkLastVisible();
    // The initial height is fixed at 240; UpdateTrack later sizes the window to its visible rows.
    SetWindowPos(nullptr, 0, 0, pRect->Width(), 240, SWP_NOMOVE | SWP_NOZORDER);
    return TRUE;
}

void CQVTMFrame::AddTrack(int nTrack, int nPos) {
    if (!GetTrack(nTrack) || nPos < 0 || nPos >= 10)
        return;
    CQVTMTrackBase* track = m_pTrack[nTrack];
    track->m_pResource = &m_ResourceDLL;
    track->SetFrame(this);
    track->m_nTrackIndex = nTrack;
    track->m_nTrackHeight = TRACKS[nTrack].nHeight;
    track->m_nBackBitmapID = TRACKS[nTrack].nBack;
    track->m_nSelBackBitmapID = TRACKS[nTrack].nSelBack;
    track->InitResources();
    // Other rows start with the scroll range; the wave row keeps its own sample range.
    if (nTrack != TRACK_WAVE) {
        track->m_nStartSample = m_pScroll->m_dwRangeMin;
        track->m_nEndSample = m_pScroll->m_dwRangeMax;
    }
    // Each row takes the band just below the previous one, so the wave row fills SCROLL_HEIGHT to
    // SCROLL_HEIGHT + 19, and the next row starts there.
    m_rcLayout.top = m_rcLayout.bottom;
    m_rcLayout.bottom += track->m_nTrackHeight;
    track->CreateTrackWindow(this, m_rcLayout);
    track->m_bVisible = TRUE;
    m_nDisplayOrder[nPos] = nTrack;
}

int CQVTMFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A failed registration is only reported; creation still succeeds, and files cannot be
    // dropped.
    if (!m_DropTarget.Register(this))
        AfxMessageBox(L"Ole Register Drop Target Failed", MB_OK);
    return 0;
}

BOOL CQVTMFrame::OnEraseBkgnd(CDC*) {
    // Background erasing is skipped; the rows and the frame area are repainted through
    // WaitForUpdate.
    return TRUE;
}

// All flags are cleared, then the display order is walked from the bottom, so only the lowest
// visible row is flagged; with no visible row, none is.
void CQVTMFrame::MarkLastVisible() {
    for (auto* track : m_pTrack)
        track->m_bLastVisible = FALSE;
    for (int pos = 9; pos >= 0; --pos) {
        CQVTMTrackBase* track = m_pTrack[m_nDisplayOrder[pos]];
        if (track->m_bVisible) {
            track->m_bLastVisible = TRUE;
            break;
        }
    }
}

void CQVTMFrame::OnResize(CRect& rc) {
    if (!IsApplied())
        return;
    // The rectangle is narrowed by the header while the scroll strip and rows are resized, and
    // restored before the window is sized.
    rc.left += m_nHeaderWidth;
    if (HasAudio()) {
        int minWidth = ComputeMinThumbWidth(false);
        m_pScroll->m_nMinThumbWidth = minWidth;
        // When the minimum thumb width exceeds the current one, the left edge is dragged left and
        // the right edge right by that width. OnScroll then applies the new range, and the drag
        // mode is cleared.
        if (minWidth > m_pScroll->m_nThumbWidth) {
            int x = m_pScroll->m_nThumbX;
            EdgeDrag(CQVTMScroll::ZONE_LEFT_EDGE, x, x - minWidth);
            int right = m_pScroll->m_nThumbX + m_pScroll->m_nThumbWidth;
            EdgeDrag(CQVTMScroll::ZONE_RIGHT_EDGE, right, right + minWidth);
            OnScroll(m_pScroll->m_dwPos, m_pScroll->m_dwPos + m_pScroll->m_dwPage);
            m_pScroll->m_nDragMode = 0;
        }
    }
    m_pScroll->Resize(rc);
    for (auto* track : m_pTrack) {
        track->Resize(rc);
        track->UpdateItems(1);
    }
    rc.left -= m_nHeaderWidth;
    CRect visible;
    GetVisbleWndRect(visible);
    // The width follows rc, but the height comes from the visible rows, not from rc.
    SetWindowPos(nullptr, 0, 0, rc.Width(), visible.Height(), SWP_NOMOVE | SWP_NOZORDER);
    WaitForUpdate(FALSE);
}

BOOL CQVTMFrame::Show(BOOL bShow) {
    return ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Only ids 1 to 10 are accepted. The two expression ids act on the expression row's visibility and
// its level band; any other id sets visibility on the row listed in VISIBILITY_TRACK. Nothing is
// laid out here, so UpdateTrack must follow.
void CQVTMFrame::SetTrackVisible(int nId, BOOL bVisible) {
    if (!IsApplied())
        return;
    if (nId < 1 || nId > 10)
        return;
    if (nId != TRACKID_EXPRESSION && nId != TRACKID_EXPRESSION_LEVELS) {
        m_pTrack[VISIBILITY_TRACK[nId]]->m_bVisible = bVisible;
        return;
    }
    CQVTMOSExpression* expression = Expression();
    // The height is reset to full first, so it is 59 while levels are shown and 27 while they are
    // hidden.
    expression->m_nTrackHeight = EXPRESSION_HEIGHT;
    if (nId == TRACKID_EXPRESSION)
        expression->m_bVisible = bVisible;
    else
        expression->m_bShowLevels = bVisible;
    if (!expression->m_bShowLevels)
        expression->m_nTrackHeight = EXPRESSION_HEIGHT - LEVEL_BAND_HEIGHT;
}

void CQVTMFrame::SetMinWndHeight(int nHeight) {
    m_nMinWndHeight = nHeight;
}

void CQVTMFrame::UpdateTrack() {
    if (!IsApplied())
        return;
    MarkLastVisible();
    int sum = 0;
    // Index 0, the wave row, is left out of the sum and is never hidden here.
    for (int i = 1; i < 10; ++i) {
        if (m_pTrack[i]->m_bVisible)
            sum += m_pTrack[i]->m_nTrackHeight;
        else
            m_pTrack[i]->ShowWindow(SW_HIDE);
    }
    CQVTMTrackBase* wave = Wave();
    // The wave row stretches to reach m_nMinWndHeight: with other rows summing to 100, a 20-pixel
    // scroll strip and a minimum of 200, 100 + 20 + 19 < 200, so the wave row gets 200 - 100 - 20
    // = 80.
    if (sum + SCROLL_HEIGHT + WAVE_HEIGHT < m_nMinWndHeight)
        wave->m_nTrackHeight = m_nMinWndHeight - sum - SCROLL_HEIGHT;
    else
        wave->m_nTrackHeight = WAVE_HEIGHT;

    GetClientRect(&m_rcLayout);
    m_rcLayout.left += m_nHeaderWidth;
    m_rcLayout.bottom = m_rcLayout.top + SCROLL_HEIGHT;
    // Visible rows are packed in display order with no gaps left for hidden ones.
    for (int pos = 0; pos < 10; ++pos) {
        CQVTMTrackBase* track = m_pTrack[m_nDisplayOrder[pos]];
        if (!track->m_bVisible)
            continue;
        m_rcLayout.top = m_rcLayout.bottom;
        m_rcLayout.bottom += track->m_nTrackHeight;
        track->Place(m_rcLayout);
    }

    CRect visible;
    GetVisbleWndRect(visible);
    SetWindowPos(nullptr, 0, 0, visible.Width(), visible.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // Hiding and then showing the window makes it and its rows repaint at the new layout.
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
}

// The width is the client width; the height is the scroll strip plus every visible row. Null slots
// are skipped, so this also works while rows are still missing.
void CQVTMFrame::GetVisbleWndRect(CRect& rc) {
    GetClientRect(&rc);
    int height = SCROLL_HEIGHT;
    for (int pos = 0; pos < 10; ++pos) {
        CQVTMTrackBase* track = m_pTrack[m_nDisplayOrder[pos]];
        if (track && track->m_bVisible)
            height += track->m_nTrackHeight;
    }
    rc.bottom = rc.top + height;
}

void CQVTMFrame::SetWndFocus() {
    int active = GetActiveTrack();
    if (active >= 0)
        m_pTrack[active]->SetFocus();
    // The frame takes the focus last, after the active row.
    SetFocus();
}

// Each row has its playing flag set and is redrawn at once through UpdateWindow. The frame area
// right of the header and below the scroll strip is then invalidated without erasing.
void CQVTMFrame::WaitForUpdate(BOOL bPlaying) {
    if (!IsApplied())
        return;
    for (auto* track : m_pTrack) {
        track->m_bPlaying = bPlaying;
        track->m_bRedraw = TRUE;
        track->Invalidate(FALSE);
        track->UpdateWindow();
    }
    CRect client;
    GetClientRect(&client);
    CRect area(client.left + m_nHeaderWidth, client.top + SCROLL_HEIGHT, client.right,
               client.bottom);
    InvalidateRect(&area, FALSE);
}

// The argument is ignored and nothing happens; redraws go through WaitForUpdate.
void CQVTMFrame::Refresh(int) {}
