/*
 * Provides the shared row window that every track draws through. A memory DC holds the current
 * picture. A cache DC holds a copy taken by PrepareCache, which OnPaint shows during playback with
 * the play line on top. A third, lazily grown DC supplies the solid colour for alpha-blended
 * bands. Background bitmaps, pens, colours and alphas come from InitResources, which reads them
 * from resource strings. Items are rebuilt through BeginRebuild and CarryKeptStates. DrawTrack,
 * DrawOverlap and DrawCursor repaint in that order whenever m_bRedraw is set.
 */
#include "QVTMTrackBase.h"

#include "support/Offscreen.h"

#include "qvplatform/module.h"

#include <algorithm>

namespace {

constexpr UINT ID_BOTTOM_BORDER = 16373;
constexpr UINT ID_PLAY_LINE_COLOR = 16364;
constexpr UINT ID_CURSOR_COLOR = 16365;
constexpr UINT ID_CLIP_ALPHA = 16366;
constexpr UINT ID_CLIP_EDGE_ALPHA = 16367;
constexpr UINT ID_CLIP_COLOR = 16368;
constexpr UINT ID_OVERLAP_ALPHA = 16376;
constexpr UINT ID_OVERLAP_COLOR = 16377;
constexpr int STRING_BUFFER = 256;

// Reads a decimal integer as far as its digits go, like the classic C conversion.
int ParseInt(const WCHAR* s) {
    // Leading blanks and one sign are skipped, and reading stops at the first non-digit: "  -12x"
    // gives -12, and empty text gives 0.
    while (*s == L' ' || *s == L'\t')
        ++s;
    bool negative = *s == L'-';
    if (*s == L'-' || *s == L'+')
        ++s;
    long long v = 0;
    while (*s >= L'0' && *s <= L'9') {
        v = v * 10 + (*s - L'0');
        // Large values stop at 0x7FFFFFFF, so a long negative number ends at -0x7FFFFFFF.
        if (v > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
        ++s;
    }
    return (int)(negative ? -v : v);
}

// Colours are stored as "RRR,GGG,BBB": each component is read at its fixed column.
COLORREF ParseColor(const WCHAR* s) {
    // "064,057,088" gives 64 | 57 << 8 | 88 << 16, the same layout as RGB(64, 57, 88).
    return (COLORREF)(ParseInt(s) & 0xFF) | ((COLORREF)(ParseInt(s + 4) & 0xFF) << 8) |
           ((COLORREF)(ParseInt(s + 8) & 0xFF) << 16);
}

HBITMAP LoadChainBitmap(UINT id) {
    // AfxFindResourceHandle searches the MFC module chain for the module that holds this bitmap.
    return LoadBitmap(AfxFindResourceHandle(id, RT_BITMAP), id);
}

} // namespace

CQVTMTrackBase::CQVTMTrackBase() = default;

CQVTMTrackBase::~CQVTMTrackBase() {
    // Each bitmap is put back out of its DC before the DC and bitmap are deleted, because GDI
    // won't delete a bitmap that is still selected.
    ReleaseOffscreenPictures();
    if (m_pBackDC) {
        m_pBackDC->SelectObject(m_hOldBack);
        delete m_pBackDC;
    }
    if (m_pSelBackDC) {
        m_pSelBackDC->SelectObject(m_hOldSelBack);
        delete m_pSelBackDC;
    }
    if (m_hBackBitmap)
        DeleteObject(m_hBackBitmap);
    if (m_hSelBackBitmap)
        DeleteObject(m_hSelBackBitmap);
    delete m_pBottomBitmap;
    DestroyWindow();
}

void CQVTMTrackBase::ReleaseOffscreenPictures() {
    ReleaseOffscreen(m_hMemDC, m_hMemBitmap, m_hOldMemBitmap);
    ReleaseOffscreen(m_hCacheDC, m_hCacheBitmap, m_hOldCacheBitmap);
    ReleaseOffscreen(m_hFillDC, m_hFillBitmap, m_hOldFillBitmap);
}

BOOL CQVTMTrackBase::InitResources() {
    m_pBackDC = new CDC;
    m_pBackDC->CreateCompatibleDC(nullptr);
    m_pSelBackDC = new CDC;
    m_pSelBackDC->CreateCompatibleDC(nullptr);
    m_hBackBitmap = LoadChainBitmap(m_nBackBitmapID);
    m_hSelBackBitmap = LoadChainBitmap(m_nSelBackBitmapID);
    // The DCs' original bitmaps are kept for the destructor to restore.
    m_hOldBack = m_pBackDC->SelectObject(m_hBackBitmap);
    m_hOldSelBack = m_pSelBackDC->SelectObject(m_hSelBackBitmap);
    m_bmBack = {};
    // m_bmBack gives the source size for every background stretch. A failed load leaves it zeroed.
    if (m_hBackBitmap)
        GetObject(m_hBackBitmap, sizeof(BITMAP), &m_bmBack);

    // One buffer for all seven strings, cleared once: a shorter text leaves the tail of the one
    // before it, and the fixed columns read from there.
    WCHAR buf[STRING_BUFFER] = {};
    auto load = [&](UINT id) {
        if (m_pResource)
            m_pResource->GetString(id, buf, STRING_BUFFER);
        return buf;
    };
    m_crPlayLine = ParseColor(load(ID_PLAY_LINE_COLOR));
    m_crCursor = ParseColor(load(ID_CURSOR_COLOR));
    m_nClipAlpha = ParseInt(load(ID_CLIP_ALPHA));
    m_nClipEdgeAlpha = ParseInt(load(ID_CLIP_EDGE_ALPHA));
    m_crClip = ParseColor(load(ID_CLIP_COLOR));
    m_nOverlapAlpha = ParseInt(load(ID_OVERLAP_ALPHA));
    m_crOverlap = ParseColor(load(ID_OVERLAP_COLOR));
    // The play line pen is dotted, the cursor pen solid.
    m_penPlayLine.CreatePen(PS_DOT, 1, m_crPlayLine);
    m_penCursor.CreatePen(PS_SOLID, 1, m_crCursor);

    m_pBottomBitmap = new CBitmap;
    m_pBottomBitmap->LoadBitmap(ID_BOTTOM_BORDER);
    return TRUE;
}

BOOL CQVTMTrackBase::CreateTrackWindow(CWnd* pFrame, const CRect& rect) {
    Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, rect, pFrame, 1234);
    GetClientRect(&m_rcClient);
    CDC* pDC = GetDC();
    HDC screen = pDC ? pDC->m_hDC : nullptr;
    // The memory and cache bitmaps match the screen's format and the client size.
    CreateOffscreen(screen, m_rcClient.right, m_rcClient.bottom, m_hMemDC, m_hMemBitmap,
                    m_hOldMemBitmap);
    CreateOffscreen(screen, m_rcClient.right, m_rcClient.bottom, m_hCacheDC, m_hCacheBitmap,
                    m_hOldCacheBitmap);
    if (pDC)
        ReleaseDC(pDC);
    m_nWidth = m_rcClient.right - m_rcClient.left;
    m_nHeight = m_rcClient.bottom - m_rcClient.top;
    return TRUE;
}

void CQVTMTrackBase::ReplaceOffscreenBitmaps() {
    GetClientRect(&m_rcClient);
    ReplaceOffscreenBitmap(m_hMemDC, m_hMemBitmap, m_rcClient.right, m_rcClient.bottom);
    ReplaceOffscreenBitmap(m_hCacheDC, m_hCacheBitmap, m_rcClient.right, m_rcClient.bottom);
    m_nWidth = m_rcClient.right - m_rcClient.left;
    m_nHeight = m_rcClient.bottom - m_rcClient.top;
}

void CQVTMTrackBase::Resize(const CRect& rect) {
    CRect client;
    GetClientRect(&client);
    // Only the width follows rect. The height stays the current client height, and the position is
    // kept.
    SetWindowPos(nullptr, 0, 0, rect.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    ReplaceOffscreenBitmaps();
}

void CQVTMTrackBase::Place(const CRect& rect) {
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOZORDER);
    ReplaceOffscreenBitmaps();
    // A placed row is redrawn at once into its new bitmaps.
    DrawTrack();
}

void CQVTMTrackBase::PrepareCache(int nMode) {
    // Mode 0 also clears the sample selection.
    if (nMode == 0)
        m_nSelStart = m_nSelEnd = QV_NO_SAMPLE;
    m_bActive = TRUE;
    UpdateItems(nMode);
    DrawTrack();
    // The picture copied into the cache has no cursor, since DrawCursor is not called here.
    DrawOverlap();
    ::BitBlt(m_hCacheDC, 0, 0, m_rcClient.right, m_rcClient.bottom, m_hMemDC, 0, 0, SRCCOPY);
}

void CQVTMTrackBase::GetSelectedRange(int& nFirst, int& nLast) const {
    // Both are -1 when nothing is selected. Otherwise they are the first and last selected
    // indexes.
    nFirst = nLast = -1;
    for (int i = 0; i < m_arrItems.GetSize(); ++i) {
        if (m_arrItems[i].nState == ITEM_SELECTED) {
            if (nFirst < 0)
                nFirst = i;
            nLast = i;
        }
    }
}

int CQVTMTrackBase::FindItemAtSample(DWORD dwSample, int nLimit) const {
    const int n = m_arrItems.GetSize();
    if (n == 0)
        return -1;
    // With starts 0, 100 and 200, sample 150 finds k = 1 and returns 2 when nLimit is 3, or 1 when
    // nLimit is 2.
    if (dwSample < m_arrItems[0].nStartSample)
        return 0;
    if (dwSample >= m_arrItems[n - 1].nStartSample)
        return n - 1;
    int i = -1;
    for (int k = 0; k + 1 < n; ++k) {
        if (m_arrItems[k].nStartSample <= dwSample && dwSample < m_arrItems[k + 1].nStartSample) {
            i = k;
            break;
        }
    }
    return i + 1 < nLimit ? i + 1 : i;
}

void CQVTMTrackBase::UpdateDrawMetrics() {
    m_nWidth = m_rcClient.right - m_rcClient.left;
    m_nHeight = m_rcClient.bottom - m_rcClient.top;
    m_nDrawStart = m_nStartSample;
    m_nDrawEnd = m_nEndSample;
    // The range is kept as an int, and callers treat values below 1 as nothing to draw.
    m_nDrawRange = (int)(m_nDrawEnd - m_nDrawStart);
}

int CQVTMTrackBase::SampleToX(DWORD dwSample) const {
    // -1 means before the view or no range, and callers use it as "not shown".
    if (m_nDrawRange <= 0 || dwSample < m_nDrawStart)
        return -1;
    // With start 1000, range 48000 and width 800, sample 25000 gives 24000 * 800 / 48000 = 400.
    // Points past the end are held at the right edge.
    int64_t x =
        m_rcClient.left + (int64_t)(dwSample - m_nDrawStart) * m_nWidth / (int64_t)m_nDrawRange;
    return (int)std::min<int64_t>(x, m_rcClient.right);
}

DWORD CQVTMTrackBase::XToSample(int x) const {
    // This uses the bound start and end samples and the client's right edge, not the draw metrics.
    if (m_rcClient.right == 0)
        return m_nStartSample;
    DWORD diff = m_nEndSample - m_nStartSample;
    return (DWORD)(m_nStartSample + (int64_t)diff * x / m_rcClient.right);
}

int CQVTMTrackBase::ItemX(DWORD dwSample) const {
    if (m_nDrawRange <= 0)
        return 0;
    // Far-off items stay far off screen instead of wrapping onto it, with room for offsets.
    constexpr int64_t FAR_OFF = 0x3FFFFFFF;
    // Unlike SampleToX, this gives negative x for items before the view, so blocks that start off
    // screen can still reach into it.
    const int64_t x = ((int64_t)dwSample - (int64_t)m_nDrawStart) * m_nWidth / m_nDrawRange;
    return (int)std::clamp<int64_t>(x, -FAR_OFF, FAR_OFF);
}

BOOL CQVTMTrackBase::BeginRebuild(int nMode, DWORD& selMin, DWORD& selMax) {
    if (!IsBound() || m_nDrawRange < 1)
        return FALSE;
    // Modes other than 0 keep the old items for CarryKeptStates or EndRebuild to compare against.
    if (nMode != 0)
        m_arrKept.Copy(m_arrItems);
    m_arrItems.RemoveAll();
    if (!m_bActive)
        m_nSelX1 = m_nSelX2 = -1;
    // The ends are ordered so callers can test overlap directly.
    selMin = std::min(m_nSelStart, m_nSelEnd);
    selMax = std::max(m_nSelStart, m_nSelEnd);
    return TRUE;
}

BOOL CQVTMTrackBase::CarryKeptStates(int nMode) {
    const int n = m_arrItems.GetSize();
    // Mode 1 copies states only when the count is unchanged. States ranked above ITEM_HIDDEN carry
    // over by index.
    if (nMode == 1) {
        if (m_arrKept.GetSize() != n)
            return FALSE;
        for (int i = 0; i < n; ++i) {
            if (m_arrKept[i].nState > ITEM_HIDDEN)
                m_arrItems[i].nState = m_arrKept[i].nState;
        }
    } else if (nMode == 2) {
        // Both lists are in time order: one walk finds every start that existed before.
        int k = 0;
        for (int i = 0; i < n; ++i) {
            const DWORD start = m_arrItems[i].nStartSample;
            while (k < m_arrKept.GetSize() && m_arrKept[k].nStartSample < start)
                ++k;
            const bool existed = k < m_arrKept.GetSize() && m_arrKept[k].nStartSample == start;
            // Starts 0 and 100 before and 0, 50 and 100 now: the item at 50 is new and becomes
            // selected, and the others become shown.
            m_arrItems[i].nState = existed ? ITEM_SHOWN : ITEM_SELECTED;
        }
    }
    return TRUE;
}

BOOL CQVTMTrackBase::UpdateItems(int) {
    return TRUE;
}

int CQVTMTrackBase::HitTest(CPoint*) {
    return -1;
}

void CQVTMTrackBase::DrawTrack() {
    UpdateDrawMetrics();
    // Selection columns are recomputed on each paint and ordered left to right.
    m_nSelX1 = SampleToX(m_nSelStart);
    m_nSelX2 = SampleToX(m_nSelEnd);
    if (m_nSelX1 > m_nSelX2)
        std::swap(m_nSelX1, m_nSelX2);

    CDC* pDC = CDC::FromHandle(m_hMemDC);
    const int w = m_nWidth, h = m_nHeight;
    const int srcW = m_bmBack.bmWidth;
    // Both ends at -1 means the selection lies before the view.
    const bool selectionShown = !(m_nSelX1 == -1 && m_nSelX2 == -1);
    if (IsBound() && selectionShown && m_bActive) {
        if (w > 10 && h > 8) {
            // The band runs from column x1 to x2. The parts outside it use the normal background,
            // stretched from the same source size.
            int x1 = std::max(m_nSelX1, 0), x2 = m_nSelX2;
            pDC->StretchBlt(0, 0, x1, h, m_pBackDC, 0, 0, srcW, m_bmBack.bmHeight, SRCCOPY);
            pDC->StretchBlt(x1, 0, x2 - x1, h, m_pSelBackDC, 0, 0, srcW, m_bmBack.bmHeight,
                            SRCCOPY);
            pDC->StretchBlt(x2, 0, w - x2, h, m_pBackDC, 0, 0, srcW, m_bmBack.bmHeight, SRCCOPY);
        } else {
            // Rows too small for the stretched pictures get a dark fill instead.
            CBrush brush(RGB(15, 15, 15));
            CBrush* old = pDC->SelectObject(&brush);
            pDC->Rectangle(0, 0, w, h);
            pDC->SelectObject(old);
        }
    } else {
        // Without a shown selection, the whole row gets the normal background.
        pDC->StretchBlt(0, 0, w, h, m_pBackDC, 0, 0, srcW, m_bmBack.bmHeight, SRCCOPY);
        if (!IsBound()) {
            m_bRedraw = FALSE;
            return;
        }
    }
    // Only the last visible row gets the bottom border, stretched across the full width.
    if (m_bLastVisible && m_pBottomBitmap && m_pBottomBitmap->m_hObject) {
        BITMAP bm = {};
        m_pBottomBitmap->GetBitmap(&bm);
        CDC src;
        src.CreateCompatibleDC(pDC);
        CBitmap* old = src.SelectObject(m_pBottomBitmap);
        pDC->StretchBlt(0, h - bm.bmHeight, w, bm.bmHeight, &src, 0, 0, bm.bmWidth, bm.bmHeight,
                        SRCCOPY);
        src.SelectObject(old);
    }
}

void CQVTMTrackBase::DrawCursor() {
    // A selection collapsed to one point is shown as a vertical cursor line.
    if (m_nSelX1 == m_nSelX2 && m_nSelX1 != -1 && m_bActive) {
        CDC* pDC = CDC::FromHandle(m_hMemDC);
        CPen* old = pDC->SelectObject(&m_penCursor);
        pDC->MoveTo(m_nSelX1, 0);
        pDC->LineTo(m_nSelX1, m_nHeight);
        pDC->SelectObject(old);
    }
}

void CQVTMTrackBase::DrawPlayLine(CDC* pDC) {
    UpdateDrawMetrics();
    int x = SampleToX(m_nPlayPos);
    // The play position is converted with fresh draw metrics, and nothing is drawn before the view
    // or on an inactive row.
    if (x == -1 || !m_bActive || !pDC)
        return;
    CPen* old = pDC->SelectObject(&m_penPlayLine);
    // Transparent background mode keeps the gaps of the dotted pen from being filled.
    int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(x, 0);
    pDC->LineTo(x, m_nHeight);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
}

void CQVTMTrackBase::BlendBand(int x, int width, COLORREF color, int alpha) {
    // Only the part inside the picture can change pixels; blending just that part gives the same
    // result as blending the whole band.
    int left = std::max(x, 0);
    // The right edge is figured in 64 bits so x + width cannot wrap.
    int right = (int)std::min<int64_t>((int64_t)x + width, m_nWidth);
    if (right <= left || m_nHeight <= 0 || !m_hMemDC)
        return;
    if (!m_hFillDC) {
        CreateOffscreen(m_hMemDC, 1, 1, m_hFillDC, m_hFillBitmap, m_hOldFillBitmap);
        m_bmFill = {};
        GetObject(m_hFillBitmap, sizeof(BITMAP), &m_bmFill);
    }
    // The fill bitmap only grows, to at least the row size, so later bands need no new bitmap.
    if (m_bmFill.bmWidth < m_nWidth || m_bmFill.bmHeight < m_nHeight) {
        ReplaceOffscreenBitmap(m_hFillDC, m_hFillBitmap, std::max<int>(m_bmFill.bmWidth, m_nWidth),
                               std::max<int>(m_bmFill.bmHeight, m_nHeight));
        // CLR_INVALID forces the grown bitmap to be filled with the next colour.
        m_crFill = CLR_INVALID;
        m_bmFill = {};
        GetObject(m_hFillBitmap, sizeof(BITMAP), &m_bmFill);
    }
    // Repeated bands in the same colour skip the refill.
    if (m_crFill != color) {
        CDC::FromHandle(m_hFillDC)->FillSolidRect(0, 0, m_bmFill.bmWidth, m_bmFill.bmHeight, color);
        m_crFill = color;
    }
    // This is a constant alpha over the whole band, with no per-pixel source alpha: 255 replaces,
    // and 0 leaves the row unchanged.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)alpha, 0};
    ::AlphaBlend(m_hMemDC, left, 0, right - left, m_nHeight, m_hFillDC, 0, 0, right - left,
                 m_nHeight, blend);
}

void CQVTMTrackBase::DrawOverlap() {
    if (m_nOverlapPos == QV_NO_SAMPLE || m_nDrawRange <= 0)
        return;
    // An overlap point before the view gives -1, which BlendBand clamps to 0, so the whole row is
    // covered.
    int x = SampleToX(m_nOverlapPos);
    if (x > m_rcClient.right)
        return;
    BlendBand(x, m_rcClient.right - x, m_crOverlap, m_nOverlapAlpha);
}

void CQVTMTrackBase::DrawMotionClipOverlay() {
    if (!m_pFrame)
        return;
    auto* clips = static_cast<CQVTMItemArray*>(m_pFrame->GetMotionClipItem());
    if (!clips)
        return;
    for (int i = 0; i < clips->GetSize(); ++i) {
        const _QVTMTRACKITEM& item = (*clips)[i];
        int x = item.nX;
        // A block's pixel width is the signed high word of nParam2, as the motion clip row packs
        // it. Empty or negative widths are skipped.
        int w = (short)HIWORD((DWORD)item.nParam2);
        if (w <= 0)
            continue;
        // For x = 100 and w = 50, the interior covers 101 to 149 and the edges sit at 100 and 149,
        // so column 149 is blended twice.
        BlendBand(x + 1, w - 1, m_crClip, m_nClipAlpha);
        BlendBand(x, 1, m_crClip, m_nClipEdgeAlpha);
        BlendBand(x + w - 1, 1, m_crClip, m_nClipEdgeAlpha);
    }
}

void CQVTMTrackBase::OnPaint() {
    CPaintDC dc(this);
    // During playback only the cached picture and the moving play line are shown. No redraw
    // happens.
    if (m_bPlaying) {
        ::BitBlt(dc.m_hDC, 0, 0, m_rcClient.right, m_rcClient.bottom, m_hCacheDC, 0, 0, SRCCOPY);
        DrawPlayLine(&dc);
        return;
    }
    // The memory picture is rebuilt only when flagged. Otherwise the last one is copied again.
    if (m_bRedraw) {
        DrawTrack();
        DrawOverlap();
        DrawCursor();
    }
    ::BitBlt(dc.m_hDC, 0, 0, m_rcClient.right, m_rcClient.bottom, m_hMemDC, 0, 0, SRCCOPY);
}

BOOL CQVTMTrackBase::OnEraseBkgnd(CDC*) {
    // Returning TRUE skips erasing, because OnPaint covers the whole client area with a copy
    // anyway.
    return TRUE;
}
