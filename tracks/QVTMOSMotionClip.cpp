/*
 * Builds and paints the motion clip row, where each key of the clip's motion clip list becomes one
 * block of repeated cycles. UpdateItems runs once per rebuild. It walks the keys in time order,
 * turns each key's length, cycle fraction and loop count into pixels and samples, and stores one
 * item and one display name per key at the same index. DrawTrack then hands each drawn item to
 * DrawClip, which stretches the body, places the end caps and dividers, and writes the name
 * shortened to fit. Mouse handlers pick between an edge drag, which resizes loops or scale, and a
 * move drag of the selected blocks.
 */
#include "QVTMOSMotionClip.h"

#include "frame/QVTMEvents.h"

#include <cmath>
#include <cwchar>
#include <tuple>
#include <vector>

namespace {

constexpr UINT PARTS[8] = {16036, 16037, 16038, 16039, 16042, 16043, 16040, 16041};
constexpr int BLOCK_TOP = 3;
constexpr int BLOCK_HEIGHT = 22;
constexpr int ROW_BOTTOM = 28;
constexpr int EDGE_BOTTOM = 25;
constexpr int NAME_INSET = 7;
constexpr int NAME_TOP = 6;
constexpr int NAME_BOTTOM = 22;
constexpr UINT ID_NAME_FACE = 16369;
constexpr UINT ID_NAME_SIZE = 16370;
constexpr UINT ID_NAME_COLOR = 16371;
constexpr int STRING_BUFFER = 256;
// Longest name kept: a file name as a path splitter would give it.
constexpr int MAX_NAME = 259;

// Loop-edge and scale-edge drag and drop codes that the block track base sends while a block's
// edge is dragged.
constexpr QVTMEdgeCodes EDGE_CODES = {TMEV_MOTION_CLIP_LOOP_DRAG, TMEV_MOTION_CLIP_LOOP_DROP,
                                      TMEV_MOTION_CLIP_SCALE_DRAG, TMEV_MOTION_CLIP_SCALE_DROP};

// a * b / c rounded to the nearest integer, for c > 0.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so a large point size times the DPI cannot overflow:
    // MulDiv(10, 96, 72) forms 960 and then 996 / 72 = 13.
    const int64_t p = (int64_t)a * b;
    // Half of c is added for a positive product and subtracted for a negative one, so rounding
    // goes away from zero: -960 gives -996 / 72 = -13.
    const int64_t q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return (int)std::clamp<int64_t>(q, INT_MIN, INT_MAX);
}

// "RRR,GGG,BBB": each component at its fixed column.
COLORREF ParseColor(const WCHAR* s) {
    // Each part keeps only its low 8 bits, and red lands in the low byte as in RGB():
    // "255,128,000" becomes 255 | 128 << 8 | 0 << 16.
    auto part = [&](int column) { return (COLORREF)(std::wcstol(s + column, nullptr, 10) & 0xFF); };
    return part(0) | part(4) << 8 | part(8) << 16;
}

// The file name of a path without its folder and extension.
CString FileTitle(const CString& path) {
    // Either separator counts, and ReverseFind returns -1 when there is none, so Mid(0) keeps the
    // whole path: "C:\clips\walk.mot" gives "walk.mot".
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    // Only the last dot is cut, so "a.b.mot" keeps "a.b". A name without a dot stays whole.
    if (dot >= 0)
        name = name.Left(dot);
    return name.Left(MAX_NAME);
}

} // namespace

// The base gets the block's top, the bottom of its edge grab area and the four edge drag and drop
// codes.
CQVTMOSMotionClip::CQVTMOSMotionClip() : CQVTMBlockTrack(BLOCK_TOP, EDGE_BOTTOM, EDGE_CODES) {}

BOOL CQVTMOSMotionClip::InitResources() {
    // Parts are loaded only when the base resources loaded, and the base's result is passed on
    // unchanged.
    const BOOL ok = CQVTMTrackBase::InitResources();
    if (ok)
        LoadParts(PARTS);
    return ok;
}

void CQVTMOSMotionClip::InitNameFont() {
    // Clearing first leaves every field not set below at zero, which includes the terminator after
    // the face name.
    m_lfName = {};
    m_lfName.lfCharSet = DEFAULT_CHARSET;
    // One buffer for the three strings, cleared once, as for the row's colours.
    WCHAR buf[STRING_BUFFER] = {};
    auto load = [&](UINT id) {
        if (m_pResource)
            m_pResource->GetString(id, buf, STRING_BUFFER);
        return buf;
    };
    // The size string is in points. Text that isn't a number reads as 0.
    const long size = std::wcstol(load(ID_NAME_SIZE), nullptr, 10);
    // A missing memory DC or a zero from the device falls back to 96 dots per inch.
    int dpi = m_hMemDC ? GetDeviceCaps(m_hMemDC, LOGPIXELSY) : 0;
    if (dpi <= 0)
        dpi = 96;
    // A negative lfHeight asks for a character height rather than a cell height, so 10 points at
    // 96 DPI becomes -13.
    m_lfName.lfHeight = -MulDiv((int)std::clamp<long>(size, INT_MIN, INT_MAX), dpi, 72);
    // At most LF_FACESIZE - 1 characters are copied, so the last element stays the zero from the
    // clear above.
    std::wcsncpy(m_lfName.lfFaceName, load(ID_NAME_FACE), LF_FACESIZE - 1);
    m_crName = ParseColor(load(ID_NAME_COLOR));
    m_fontName.DeleteObject();
    m_fontName.CreateFontIndirect(&m_lfName);
    // Zero makes DrawClip measure the new font's average character width on its next paint.
    m_nNameCharWidth = 0;
}

BOOL CQVTMOSMotionClip::UpdateItems(int nMode) {
    if (!IsBound() || m_nDrawRange < 1)
        return FALSE;
    // The font is made lazily on the first rebuild that has something to show.
    if (!m_fontName.GetSafeHandle())
        InitNameFont();
    DWORD selMin, selMax;
    BeginRebuild(nMode, selMin, selMax);

    CQVDOMemKey* keys = m_pClip->pMotionClipKeys;
    CStringArray hostNames;
    // The host's name list is fetched only when at least one key exists.
    if (keys && keys->FindKey(0, QVDOMEM_FIND_FIRST) >= 0)
        m_pFrame->GetClipNameList(&hostNames);
    // Each entry of the host's list is reduced once, however many clips show it.
    std::vector<CString> titles((size_t)hostNames.GetSize());
    std::vector<bool> titled((size_t)hostNames.GetSize());
    const CString noName;
    const CString dragTitle = m_pszDragFile ? FileTitle(m_pszDragFile) : noName;
    auto clipName = [&](float index) -> const CString& {
        // A negative or NaN index fails this test and names the dragged file instead.
        if (!(index >= 0.0f))
            return dragTitle;
        // An index past the host's list names nothing.
        if (index >= (float)hostNames.GetSize())
            return noName;
        // A fractional index truncates, so 2.7 names entry 2.
        const int i = (int)index;
        if (!titled[(size_t)i]) {
            titles[(size_t)i] = FileTitle(hostNames[i]);
            titled[(size_t)i] = true;
        }
        return titles[(size_t)i];
    };

    const DWORD rate = SampleRate();
    CQVTMKeyWalk walk(keys);
    _QVDOMEMFloatKeyEdit key;
    int n = 0;
    for (; walk.Next(key); ++n) {
        // fValue[3] / 256 is the share of the key's length taken by one cycle. A 1000 ms key with
        // 128 gives 500 ms.
        const double cycleMs = key.dwLength * (key.fValue[3] / 256.0);
        const double cycleSamples = rate * cycleMs / 1000.0;
        // Continuing the example at 48000 samples per second: 24000 samples, and with a width of
        // 800 over a range of 96000 samples one cycle is 200 px.
        const double cyclePx = m_nWidth * cycleSamples / m_nDrawRange;
        const double loops = key.fValue[2];
        const double endOffset =
            m_nWidth > 0 ? loops * cyclePx * m_nDrawRange / m_nWidth + 0.5 : 0.0;

        _QVTMTRACKITEM item;
        item.nStartSample = KeyTimeToSample(key.dwTime);
        item.nX = ItemX(item.nStartSample);
        // The next key's start is 0 for the last key, and HasLater is passed alongside so CutBlock
        // can tell that case apart.
        const DWORD next = walk.HasLater() ? KeyTimeToSample(walk.LaterTime()) : 0;
        const Span span = CutBlock(item.nX, loops * cyclePx, item.nStartSample, endOffset,
                                   walk.HasLater(), next, next);
        item.nOrder = n;
        item.nEndSample = span.nEnd;
        item.nParam1 = 0;
        item.nParam2 = PackParam2(span.nWidth, loops);
        // A NaN cycle width, coming from a NaN key value, is stored as 0 so drawing and comparing
        // see a number.
        item.dParam = std::isnan(cyclePx) ? 0.0 : cyclePx;
        item.nKeyFlags = 0;
        // Only a selection with two different ends selects, and it takes any block whose samples
        // overlap it. A single point selects nothing.
        if (selMin != selMax && selMin <= span.nEnd && item.nStartSample <= selMax)
            item.nState = ITEM_SELECTED;
        else if ((int64_t)item.nX + span.nWidth >= 0 && item.nX <= m_rcClient.right)
            item.nState = ITEM_SHOWN;
        else
            item.nState = ITEM_HIDDEN;
        // Written over the last rebuild's names: an unchanged row allocates none.
        if (n < m_arrClipNames.GetSize())
            m_arrClipNames[n] = clipName(key.fValue[5]);
        else
            m_arrClipNames.Add(clipName(key.fValue[5]));
        // Items and names are added together, so item n and name n always describe the same key.
        m_arrItems.Add(item);
    }
    // This trims the names left over from a longer previous rebuild.
    m_arrClipNames.SetSize(n);
    // For each item, EndRebuild receives its start sample, cycle width and loop count as the tuple
    // it compares with the kept items.
    return EndRebuild(nMode, m_arrKept, [](const _QVTMTRACKITEM& item) {
        return std::make_tuple(item.nStartSample, item.dParam, Loops(item));
    });
}

void CQVTMOSMotionClip::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    // An unbound row keeps only the base background.
    if (!IsBound()) {
        m_bRedraw = FALSE;
        return;
    }
    CDC* pDC = CDC::FromHandle(m_hMemDC);
    ForEachDrawnItem([&](int i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        POINT pt = {item.nX, BLOCK_TOP};
        static const CString noName;
        // An index without a name draws the block unnamed.
        const CString& name = i < m_arrClipNames.GetSize() ? m_arrClipNames[i] : noName;
        DrawClip(pDC, &pt, (DWORD)item.nParam2, item.dParam, item.nState == ITEM_SELECTED, name);
    });
    m_bRedraw = FALSE;
}

void CQVTMOSMotionClip::DrawClip(CDC* pDC, POINT* pPoint, DWORD dwParam2, double dCycle,
                                 BOOL bSelected, const CString& strName) {
    const int x = pPoint->x, y = pPoint->y;
    // Each selected part sits one id after its normal part, so adding s switches every part to its
    // selected look.
    const int s = bSelected ? 1 : 0;
    // The block's pixel width is the signed high word, added in 64 bits so it cannot wrap.
    const int64_t right = (int64_t)x + (short)HIWORD(dwParam2);
    if (right < m_rcClient.left)
        return;
    int64_t left = x, visW = right - x;
    // A block starting left of the view is stretched only from the view's left edge, and its caps
    // stay at the true x.
    if (x < m_rcClient.left) {
        left = m_rcClient.left;
        visW = right - left;
    }
    if (left + visW > m_rcClient.right)
        visW = m_rcClient.right;

    StretchPart(pDC, PART_BODY + s, (int)left, y, (int)visW, BLOCK_HEIGHT);
    if (visW >= PartWidth(PART_LEFT_CAP + s))
        DrawPart(pDC, PART_LEFT_CAP + s, x, y);
    // Dividers stop at the block's end and at the end of its visible part.
    DrawDividers(pDC, PART_DIVIDER + s, x, y, dCycle, LOWORD(dwParam2),
                 std::min(right, left + visW));
    // The right cap never starts before the left cap ends. With x = 100, width 10 and 6-pixel
    // caps, right is 110 and capX = max(106, 104) = 106.
    const int capX = (int)std::max<int64_t>((int64_t)x + PartWidth(PART_LEFT_CAP + s),
                                            right - PartWidth(PART_RIGHT_CAP + s));
    if (visW >= PartWidth(PART_RIGHT_CAP + s))
        DrawPart(pDC, PART_RIGHT_CAP + s, capX, y);

    if (strName.IsEmpty())
        return;
    // The name box runs from 7 px into the block up to the right cap.
    RECT rc = {(int)std::min<int64_t>((int64_t)x + NAME_INSET, INT_MAX), NAME_TOP, capX,
               NAME_BOTTOM};
    CFont* oldFont = pDC->SelectObject(&m_fontName);
    // The average width is measured once per font, with the font selected, and kept.
    if (m_nNameCharWidth <= 0) {
        TEXTMETRICW tm = {};
        pDC->GetTextMetrics(&tm);
        m_nNameCharWidth = (int)tm.tmAveCharWidth;
    }
    const int64_t charWidth = std::max(1, m_nNameCharWidth);
    const int64_t room = (int64_t)rc.right - rc.left;
    // Shortened in a buffer of the longest name: nothing is allocated per paint.
    WCHAR shortened[MAX_NAME + 4];
    const WCHAR* text = strName;
    int length = strName.GetLength();
    // For example, with 80 px of room at 7 px per character, fit is 11, so 8 characters are kept
    // and "..." is added.
    if (length * charWidth > room) {
        const int64_t fit = room / charWidth;
        // Because fit * charWidth <= room < length * charWidth, keep is always below the name's
        // length. Room for three characters or fewer shows just "...".
        const int keep = fit > 3 ? (int)std::min<int64_t>(fit - 3, MAX_NAME) : 0;
        std::wmemcpy(shortened, text, (size_t)keep);
        // Four characters are copied so the terminator comes along with the dots.
        std::wmemcpy(shortened + keep, L"...", 4);
        text = shortened;
        length = keep + 3;
    }
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crName);
    // The length is passed explicitly, and word breaks wrap within the name box.
    pDC->DrawText(text, length, &rc, DT_WORDBREAK);
    pDC->SelectObject(oldFont);
}

int CQVTMOSMotionClip::HitTest(CPoint* pPoint) {
    if (!pPoint)
        return -1;
    const int64_t x = pPoint->x;
    // The scan runs from the highest index down, so where blocks overlap, the later item wins.
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (x >= item.nX && x < (int64_t)item.nX + Width(item) && pPoint->y >= BLOCK_TOP &&
            pPoint->y < ROW_BOTTOM)
            return i;
    }
    return -1;
}

BOOL CQVTMOSMotionClip::GetScaleCycleMs(int nItem, double& dMs) {
    _QVDOMEMFloatKeyEdit key;
    CQVDOMemKey* keys = m_pClip ? m_pClip->pMotionClipKeys : nullptr;
    if (!keys || !keys->GetKeyBySortedIndex(nItem, &key))
        return FALSE;
    // The value comes from the key found by sorted index nItem, and it is the key's whole length.
    dMs = key.dwLength;
    return TRUE;
}

void CQVTMOSMotionClip::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    m_bDragMoved = FALSE;
    // A press on a block edge starts an edge drag and skips selection handling.
    m_nResizeItem = HitTestEdge(&point);
    if (m_nResizeItem >= 0) {
        BeginEdgeDrag(nFlags, point);
        return;
    }
    // The selection is released first. A press on a block then calls the frame again with FALSE
    // before PressItems acts on the hit.
    m_pFrame->OnSelectRelease(m_nTrackIndex, TRUE);
    const int hit = HitTest(&point);
    if (hit >= 0)
        m_pFrame->OnSelectRelease(m_nTrackIndex, FALSE);
    PressItems(nFlags, point, hit);
}

void CQVTMOSMotionClip::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nResizeItem >= 0) {
        // Edge drag steps don't carry a final flag. The drop is reported in OnLButtonUp.
        EdgeDragStep(nFlags, point, FALSE);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    MoveStep(nFlags, point, TMEV_MOTION_CLIP_MOVE_DRAG);
}

void CQVTMOSMotionClip::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_nResizeItem >= 0) {
        EndEdgeDrag(nFlags, point);
        return;
    }
    if (m_bDragging) {
        // A press with no motion drops nothing.
        if (m_bDragMoved)
            DragItems(TMEV_MOTION_CLIP_MOVE_DROP, &point);
        m_bDragging = FALSE;
    }
    CQVTMTrackBase::OnLButtonUp(nFlags, point);
}
