#pragma once

// The rows whose items are blocks: the motion clip row and the two comic effect rows. A block
// starts at a key, plays one cycle a number of times with a divider between cycles and ends where
// the next block begins. Dragging a block's right edge asks for another loop count, with Ctrl held
// for another time scale.

#include "QVTMTrackBase.h"

#include "qvdatalib/QVDOMemKey.h"

#include <algorithm>
#include <optional>
#include <vector>

// Event codes of a row's right-edge drags.
struct QVTMEdgeCodes {
    UINT nLoopDrag;
    UINT nLoopDrop;
    UINT nScaleDrag;
    UINT nScaleDrop;
};

// Walks a key list in time order and knows, for each key, the time of the first later key, in
// one pass however many keys share a time.
class CQVTMKeyWalk {
public:
    explicit CQVTMKeyWalk(CQVDOMemKey* pKeys);
    // The next key into key; FALSE at the end.
    BOOL Next(_QVDOMEMFloatKeyEdit& key);
    // After Next: the time of the first key later than it, if there is one.
    BOOL HasLater() const { return m_hLater >= 0; }
    DWORD LaterTime() const { return m_dwLaterTime; }

private:
    CQVDOMemKey* m_pKeys;
    int m_hKey;
    int m_hLater;
    DWORD m_dwLaterTime = 0;
};

class QV_EXPORT CQVTMBlockTrack : public CQVTMTrackBase {
public:
    ~CQVTMBlockTrack() override;
    BOOL ReleaseResources() override;
    // Index of the item whose right-edge handle (its last 3 pixels) is under the point, -1 for
    // none. Where blocks share a start the later one, the one drawn, wins.
    int HitTestEdge(CPoint* pPoint);

    CBitmap* m_pBitmap[8] = {};
    int m_nResizeItem = -1;
    BOOL m_bScaleMode = FALSE;
    // Not a number when the cycle of the dragged block has no length at normal scale.
    float m_fScalePerPixel = 0.0f;

protected:
    // Part pictures, each followed by its selected look.
    enum { PART_LEFT_CAP = 0, PART_BODY = 2, PART_RIGHT_CAP = 4, PART_DIVIDER = 6 };

    // The rows of the edge handle, top inclusive, bottom exclusive.
    CQVTMBlockTrack(int nEdgeTop, int nEdgeBottom, const QVTMEdgeCodes& codes);

    // Length in ms of one cycle of item nItem at normal time scale; FALSE when it has none.
    virtual BOOL GetScaleCycleMs(int nItem, double& dMs) = 0;

    BOOL LoadParts(const UINT (&ids)[8]);
    int PartWidth(int nPart) const;
    void DrawPart(CDC* pDC, int nPart, int x, int y);
    void StretchPart(CDC* pDC, int nPart, int x, int y, int w, int h);
    // The dividers of a block at x between its cycles, up to nLoops - 1 of them, stopping at the
    // first one right of nLimit. Only those inside the view are visited, so a huge loop count
    // costs nothing.
    void DrawDividers(CDC* pDC, int nPart, int x, int y, double dCycle, int nLoops, int64_t nLimit);
    // Calls draw(i) for every item drawn: hidden items, an item followed by one at the same x, and
    // the inner items of a crowd within 4 pixels are left out.
    template <class Draw> void ForEachDrawnItem(Draw draw) const;

    DWORD SampleRate() const;
    // Sample of a key time in ms, held below the "none" value.
    DWORD KeyTimeToSample(DWORD dwMs) const;

    // The end of a rebuild. Mode 1: the items keep their earlier states when their number did
    // not change (FALSE when it did). Mode 2: an item whose key (key(item), ordered) was among
    // the old items is shown, a new one selected.
    template <class Key> BOOL EndRebuild(int nMode, const CQVTMItemArray& old, Key key);

    // Width and end of a block after the next block and the right edge have cut it.
    struct Span {
        int nWidth;
        DWORD nEnd;
    };
    // dWidth, dEndOffset: the uncut width in pixels and length in samples; bNext: a later block
    // starts at nextSample and cuts this one to end at nextEnd.
    Span CutBlock(int x, double dWidth, DWORD start, double dEndOffset, BOOL bNext,
                  DWORD nextSample, DWORD nextEnd) const;
    static int PackParam2(int nWidth, double dLoops);
    static int Loops(const _QVTMTRACKITEM& item) { return LOWORD((DWORD)item.nParam2); }
    static int Width(const _QVTMTRACKITEM& item) { return (short)HIWORD((DWORD)item.nParam2); }

    // The press on an edge handle (m_nResizeItem): fixes the scale mode, selects the block,
    // captures the mouse.
    void BeginEdgeDrag(UINT nFlags, CPoint point);
    // A move (bDrop FALSE) or the release of an edge drag: reports what it asks for.
    void EdgeDragStep(UINT nFlags, CPoint point, BOOL bDrop);
    // The release of an edge drag: reports it and ends the drag.
    void EndEdgeDrag(UINT nFlags, CPoint point);
    // A move outside an edge drag: the cursor, then a step of moving the selected blocks with
    // nMoveCode; TRUE when the step ran.
    BOOL MoveStep(UINT nFlags, CPoint point, UINT nMoveCode);

private:
    std::optional<int> EdgeLoops(int x) const;
    std::optional<int> EdgeScale(int x) const;
    const _QVTMTRACKITEM* ResizeItem() const;

    int m_nEdgeTop;
    int m_nEdgeBottom;
    QVTMEdgeCodes m_codes;
    // Copies the part pictures; made once, when they are loaded.
    CDC m_partDC;
    HGDIOBJ m_hOldPart = nullptr;
};

template <class Draw> void CQVTMBlockTrack::ForEachDrawnItem(Draw draw) const {
    const int n = m_arrItems.GetSize();
    int64_t lastX = 0;
    for (int i = 0; i < n; ++i) {
        const _QVTMTRACKITEM& item = m_arrItems[i];
        if (item.nState == ITEM_HIDDEN)
            continue;
        if (i + 1 < n && m_arrItems[i + 1].nX == item.nX)
            continue;
        if (i > 0 && i < n - 1 && item.nX - lastX <= 4 &&
            (int64_t)m_arrItems[i + 1].nX - item.nX <= 4)
            continue;
        draw(i);
        lastX = item.nX;
    }
}

template <class Key>
BOOL CQVTMBlockTrack::EndRebuild(int nMode, const CQVTMItemArray& old, Key key) {
    const int n = m_arrItems.GetSize();
    if (nMode == 1) {
        if (old.GetSize() != n)
            return FALSE;
        for (int i = 0; i < n; ++i) {
            if (old[i].nState > ITEM_HIDDEN)
                m_arrItems[i].nState = old[i].nState;
        }
    } else if (nMode == 2) {
        // Sorted once, so that a row of many blocks does not search the old items per block.
        std::vector<decltype(key(old[0]))> before;
        before.reserve((size_t)old.GetSize());
        for (int i = 0; i < old.GetSize(); ++i)
            before.push_back(key(old[i]));
        std::sort(before.begin(), before.end());
        for (int i = 0; i < n; ++i) {
            const bool existed =
                std::binary_search(before.begin(), before.end(), key(m_arrItems[i]));
            m_arrItems[i].nState = existed ? ITEM_SHOWN : ITEM_SELECTED;
        }
    }
    return TRUE;
}
