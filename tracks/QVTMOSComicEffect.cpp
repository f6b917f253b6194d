/*
 * Builds, draws and handles the mouse for one comic effect row, where each key of the row's key
 * list becomes a block as wide as its template's play length times its loop count. UpdateItems
 * turns keys into items, reading each template's duration once per rebuild, and DrawTrack draws
 * each item through DrawEffect from the width and value packed into nParam2 and the pixels per
 * play in dParam. A press goes first to the motion clip check, then to an effect edge for
 * resizing, then to the items. A moved drag past the row's switch side asks the frame to move the
 * selection to the other comic row.
 */
#include "QVTMOSComicEffect.h"

#include "frame/QVTMEvents.h"

#include "qvdatalib/QVDOMemComic.h"

#include <cmath>
#include <vector>

// What sets the two comic effect rows apart.
struct QVTMComicRow {
    // Member pointer picking which key list of the clip the row reads; Keys applies it to m_pClip.
    CQVDOMemKey* _QVDOMemClip::*pKeys;
    UINT nParts[8]; // left cap, body, right cap, divider; each with its selected look
    UINT nMoveDrag;
    UINT nMoveDrop;
    QVTMEdgeCodes edge;
    // +1: switching rows is asked for below the row, -1: above it.
    int nSwitchSide;
};

namespace {

// Indexed by Row: entry 0 is the upper row, entry 1 the lower one; each object keeps a reference
// into this static table.
const QVTMComicRow ROWS[2] = {
    {&_QVDOMemClip::pComicKeys,
     {16017, 16018, 16015, 16016, 16019, 16020, 16021, 16022},
     TMEV_COMIC_MOVE_DRAG,
     TMEV_COMIC_MOVE_DROP,
     {TMEV_COMIC_LOOP_DRAG, TMEV_COMIC_LOOP_DROP, TMEV_COMIC_SCALE_DRAG, TMEV_COMIC_SCALE_DROP},
     +1},
    {&_QVDOMemClip::pComicExKeys,
     {16046, 16047, 16048, 16049, 16052, 16053, 16050, 16051},
     TMEV_COMIC_EX_MOVE_DRAG,
     TMEV_COMIC_EX_MOVE_DROP,
     {TMEV_COMIC_EX_LOOP_DRAG, TMEV_COMIC_EX_LOOP_DROP, TMEV_COMIC_EX_SCALE_DRAG,
      TMEV_COMIC_EX_SCALE_DROP},
     -1},
};

// Height of the row in pixels: presses outside 0 .. ROW_HEIGHT-1 hit nothing, and the upper row
// asks to switch once the pointer goes below it.
constexpr int ROW_HEIGHT = 19;
constexpr int BLOCK_TOP = 2;
constexpr int BLOCK_HEIGHT = 15;
constexpr int EDGE_BOTTOM = 17;
// Every effect can be picked over at least this many pixels, however short it is drawn.
constexpr int MIN_HIT_WIDTH = 12;
// One short of QV_NO_SAMPLE, so a clamped end never equals that value.
constexpr DWORD LAST_SAMPLE = QV_NO_SAMPLE - 1;

} // namespace

CQVTMOSComicEffect::CQVTMOSComicEffect() : CQVTMOSComicEffect(Row::Upper) {}

// m_row refers to a static table entry, so it stays valid for the whole life of the object.
CQVTMOSComicEffect::CQVTMOSComicEffect(Row row)
    : CQVTMBlockTrack(BLOCK_TOP, EDGE_BOTTOM, ROWS[(int)row].edge), m_row(ROWS[(int)row]) {}

CQVDOMemKey* CQVTMOSComicEffect::Keys() const {
    // Null when no clip is bound.
    return m_pClip ? m_pClip->*m_row.pKeys : nullptr;
}

BOOL CQVTMOSComicEffect::InitResources() {
    // Part images load only after the base succeeds; the base result is returned either way.
    const BOOL ok = CQVTMTrackBase::InitResources();
    if (ok)
        LoadParts(m_row.nParts);
    return ok;
}

BOOL CQVTMOSComicEffect::UpdateItems(int nMode) {
    DWORD selMin, selMax;
    if (!BeginRebuild(nMode, selMin, selMax))
        return FALSE;

    // Template durations are read once per rebuild, however many effects use a template. An
    // index the comic object does not hold plays for 0 ms: its effect is drawn at the least
    // width and can still be picked and deleted.
    CQVDOMemComic* comic = m_pClip->pComic;
    // -1 marks a duration not read yet. With no comic object the vector is empty, so playMs
    // returns 0 for every key and never touches comic.
    std::vector<int> durations(comic ? (size_t)comic->GetTemplateCount() : 0, -1);
    auto playMs = [&](float index) {
        // The negated test also rejects NaN; an index between -1 and 0 truncates to template 0.
        if (!(index > -1.0f) || index >= (float)durations.size())
            return 0;
        const size_t i = (size_t)(int)index;
        if (durations[i] < 0) {
            _QVDOMemComicTemplate tmpl;
            // A template GetTemplate cannot read is cached as 0 ms, so it is not asked for again.
            durations[i] = comic->GetTemplate((int)i, &tmpl) ? tmpl.wDuration : 0;
        }
        return durations[i];
    };

    const DWORD rate = SampleRate();
    CQVTMKeyWalk walk(Keys());
    _QVDOMEMFloatKeyEdit key;
    for (int n = 0; walk.Next(key); ++n) {
        // Milliseconds to samples: 2000 ms at 44100 Hz gives 88200 samples per play.
        const double playSamples = playMs(key.fValue[2]) * (double)rate / 1000.0;
        const double playPx = m_nWidth * playSamples / m_nDrawRange;
        const double loops = key.fValue[3];
        // Turns the loops' pixel width back into samples and rounds: 3 loops of 88200 samples give
        // 264600.5, so CutBlock receives the end offset in samples. A zero width gives 0.
        const double endOffset =
            m_nWidth > 0 ? loops * playPx * m_nDrawRange / m_nWidth + 0.5 : 0.0;

        _QVTMTRACKITEM item;
        item.nStartSample = KeyTimeToSample(key.dwTime);
        item.nX = ItemX(item.nStartSample);
        DWORD nextSample = 0, nextEnd = 0;
        if (walk.HasLater()) {
            nextSample = KeyTimeToSample(walk.LaterTime());
            // Whole samples per millisecond: a cut effect ends a little before the next one
            // when the rate is not a multiple of 1000.
            nextEnd =
                (DWORD)std::min<uint64_t>((uint64_t)(rate / 1000) * walk.LaterTime(), LAST_SAMPLE);
        }
        // CutBlock gets the drawn width and end offset, plus the next key's start and end when a
        // later key exists, and returns the item's end sample and width.
        const Span span = CutBlock(item.nX, loops * playPx, item.nStartSample, endOffset,
                                   walk.HasLater(), nextSample, nextEnd);
        item.nOrder = n;
        item.nEndSample = span.nEnd;
        item.nParam1 = 0;
        // DrawEffect reads the high word as the signed drawn width and hands the low word to
        // DrawDividers.
        item.nParam2 = PackParam2(span.nWidth, loops);
        // Pixels per play, which DrawEffect gets as dPlay; NaN is stored as 0.
        item.dParam = std::isnan(playPx) ? 0.0 : playPx;
        item.nKeyFlags = (int)(key.dwFlags & QVDOMEM_KEY_NO_RANGE_SELECT);
        // Keys flagged NO_RANGE_SELECT are always shown, never selected or hidden. Otherwise a
        // non-empty selection range holding the start wins, so a selected effect stays selected
        // off screen; else the block is shown if it touches the client width.
        if (item.nKeyFlags)
            item.nState = ITEM_SHOWN;
        else if (selMin != selMax && selMin <= item.nStartSample && item.nStartSample <= selMax)
            item.nState = ITEM_SELECTED;
        else if ((int64_t)item.nX + span.nWidth >= 0 && item.nX <= m_rcClient.right)
            item.nState = ITEM_SHOWN;
        else
            item.nState = ITEM_HIDDEN;
        m_arrItems.Add(item);
    }
    // The lambda gives EndRebuild each item's start sample as its key against m_arrKept.
    return EndRebuild(nMode, m_arrKept,
                      [](const _QVTMTRACKITEM& item) { return item.nStartSample; });
}

void CQVTMOSComicEffect::DrawTrack() {
    CQVTMTrackBase::DrawTrack();
    if (!IsBound()) {
        m_bRedraw = FALSE;
        return;
    }
    // Key states are updated from the motion clips before any block is drawn.
    m_pFrame->UpdateKeyStatebyClip((UINT)m_nTrackIndex);
    CDC* pDC = CDC::FromHandle(m_hMemDC);
    ForEachDrawnItem([&](int i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        POINT pt = {item.nX, BLOCK_TOP};
        DrawEffect(pDC, &pt, (DWORD)item.nParam2, item.dParam, item.nState == ITEM_SELECTED);
    });
    DrawMotionClipOverlay();
    m_bRedraw = FALSE;
}

void CQVTMOSComicEffect::DrawEffect(CDC* pDC, POINT* pPoint, DWORD dwParam2, double dPlay,
                                    BOOL bSelected) {
    const int x = pPoint->x, y = pPoint->y;
    // 0 or 1, added to each part id, because nParts follows every part with its selected look.
    const int s = bSelected ? 1 : 0;
    // Right edge in 64 bits from the signed 16-bit width; a block wholly left of the client area
    // draws nothing.
    const int64_t right = (int64_t)x + (short)HIWORD(dwParam2);
    if (right < m_rcClient.left)
        return;
    const int64_t left = std::max<int64_t>(x, m_rcClient.left);
    int64_t visW = right - left;
    if (left + visW > m_rcClient.right)
        visW = m_rcClient.right;

    StretchPart(pDC, PART_BODY + s, (int)left, y, (int)visW, BLOCK_HEIGHT);
    DrawPart(pDC, PART_LEFT_CAP + s, x, y);
    DrawDividers(pDC, PART_DIVIDER + s, x, y, dPlay, LOWORD(dwParam2), right);
    // The right cap sits at the block's right end but never over the left cap: x 100 with caps 4
    // wide gives 106 for width 10 and 104 for width 5.
    const int capX = (int)std::max<int64_t>((int64_t)x + PartWidth(PART_LEFT_CAP + s),
                                            right - PartWidth(PART_RIGHT_CAP + s));
    DrawPart(pDC, PART_RIGHT_CAP + s, capX, y);
}

int CQVTMOSComicEffect::HitTest(CPoint* pPoint) {
    if (!pPoint || pPoint->y < 0 || pPoint->y >= ROW_HEIGHT)
        return -1;
    const int64_t x = pPoint->x;
    // Scanned from the last item down, so the highest index wins where effects overlap.
    for (int i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        // A block narrower than MIN_HIT_WIDTH is still picked over 12 pixels from its x; 64-bit
        // sums keep x plus width from overflowing.
        const int64_t width = std::max(Width(item), MIN_HIT_WIDTH);
        if (x >= item.nX && x < item.nX + width)
            return i;
    }
    return -1;
}

BOOL CQVTMOSComicEffect::GetScaleCycleMs(int nItem, double& dMs) {
    CQVDOMemKey* keys = Keys();
    CQVDOMemComic* comic = m_pClip ? m_pClip->pComic : nullptr;
    _QVDOMEMFloatKeyEdit key;
    // nItem is a sorted key index; a missing key list, comic object or key fails.
    if (!keys || !comic || !keys->GetKeyBySortedIndex(nItem, &key))
        return FALSE;
    const float index = key.fValue[2];
    if (!(index > -1.0f) || index >= (float)comic->GetTemplateCount())
        return FALSE;
    const int t = (int)index;
    _QVDOMemComicExtInfo ext;
    _QVDOMemComicTemplate tmpl;
    if (!comic->GetExtInfo(t, &ext) || !comic->GetTemplate(t, &tmpl))
        return FALSE;
    // A speed of 0 or below gives no play length to scale by.
    if (ext.nSpeed <= 0)
        return FALSE;
    // Duration times 256 over the speed: 1000 ms at speed 256 gives 1000, at speed 512 gives 500.
    dMs = (tmpl.wDuration * 256) / ext.nSpeed;
    return TRUE;
}

void CQVTMOSComicEffect::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    // Every press first tells the frame an interaction begins and calls its OnRelease for this
    // track.
    m_pFrame->OnEvent(TMEV_INTERACTION_BEGIN, 0, 0, 0);
    m_pFrame->OnRelease(m_nTrackIndex);
    m_bDragMoved = FALSE;
    // A press on a motion clip span gets only the window's default handling, so nothing is picked.
    if (OnMotionClipSpan(point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // A non-negative m_nResizeItem routes the following moves and the release to the edge drag.
    m_nResizeItem = HitTestEdge(&point);
    if (m_nResizeItem >= 0) {
        BeginEdgeDrag(nFlags, point);
        return;
    }
    PressItems(nFlags, point, HitTest(&point));
}

void CQVTMOSComicEffect::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nResizeItem >= 0) {
        EdgeDragStep(nFlags, point, FALSE);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // Switching is asked for only when MoveStep returns true and the drag has moved.
    if (MoveStep(nFlags, point, m_row.nMoveDrag) && m_bDragMoved)
        AskToSwitchRows(point);
}

void CQVTMOSComicEffect::AskToSwitchRows(CPoint point) {
    // The upper row (+1) switches once y passes below ROW_HEIGHT, the lower row once y goes above
    // 0; y equal to ROW_HEIGHT does not count.
    const bool past = m_row.nSwitchSide > 0 ? point.y > ROW_HEIGHT : point.y < 0;
    if (!past)
        return;
    // Effects on a motion clip stay where they are.
    for (int i = 0; i < m_arrItems.GetSize(); ++i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (item.nState == ITEM_SELECTED &&
            m_pFrame->IsOnMotionClip(item.nStartSample, item.nStartSample))
            return;
    }
    const long packed = PackedSelection();
    if (packed >= 0)
        m_pFrame->OnEvent(TMEV_COMIC_SWITCH_TRACK, m_nTrackIndex, (DWORD)packed, 0);
}

void CQVTMOSComicEffect::OnLButtonUp(UINT nFlags, CPoint point) {
    // A resize ends here without the base release handling.
    if (m_nResizeItem >= 0) {
        EndEdgeDrag(nFlags, point);
        return;
    }
    if (m_bDragging) {
        // Only a moved drag sends the drop; a plain click just clears the drag flag and falls
        // through to the base.
        if (m_bDragMoved)
            DragItems(m_row.nMoveDrop, &point);
        m_bDragging = FALSE;
    } else if (OnMotionClipSpan(point)) {
        EndSwallowedRelease(nFlags, point);
        return;
    }
    CQVTMTrackBase::OnLButtonUp(nFlags, point);
}
