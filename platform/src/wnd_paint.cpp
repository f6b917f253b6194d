// Invalidation and painting, and the DCs on windows.

#include "wnd_backend.h"
#include "wnd_core.h"

// A window invalidating itself while it paints waits for the next round rather than
// looping; a few rounds settle the usual cascades (a child's paint invalidating its parent).
constexpr int kPaintRounds = 4;

void qvInvalidate(HWND h, const RECT& rect, bool erase) {
    QVWindowObject* o = qvWindow(h);
    if (!o)
        return;
    CRect client(0, 0, o->rect.Width(), o->rect.Height());
    CRect part;
    if (!part.IntersectRect(&rect, client))
        return;
    o->invalid.UnionRect(o->invalid, part);
    o->erase = o->erase || erase;
}

void qvNoteDrawn(HWND top, const RECT& surfaceRect) {
    CRect& dirty = qvWindows().dirty[top];
    dirty.UnionRect(dirty, &surfaceRect);
}

static void Present() {
    auto& ws = qvWindows();
    // Rectangles are emptied rather than erased, so the next paints note theirs without
    // allocating; each entry is looked up afresh since presenting may change the map.
    for (auto it = ws.dirty.begin(); it != ws.dirty.end();) {
        const HWND top = it->first;
        const CRect rect = it->second;
        it->second.SetRectEmpty();
        if (qvWindow(top) && !rect.IsRectEmpty())
            qvBackend().Present(top, rect);
        it = ws.dirty.upper_bound(top);
    }
}

static void PaintOne(HWND h) {
    QVWindowObject* o = qvWindow(h);
    // Children are painted after their parent, over whatever it drew in their place, so every
    // child under the painted part repaints too.
    for (HWND c : o->children) {
        QVWindowObject* child = qvWindow(c);
        CRect part;
        if (child && (child->style & WS_VISIBLE) && part.IntersectRect(o->invalid, child->rect)) {
            part.OffsetRect(-child->rect.left, -child->rect.top);
            qvInvalidate(c, part, false);
        }
    }
    o->paintBegun = false;
    if (o->wnd)
        QVWndAccess::Paint(o->wnd);
    // A handler that never began a paint would otherwise be asked again forever.
    if (QVWindowObject* after = qvWindow(h); after && !after->paintBegun) {
        after->invalid.SetRectEmpty();
        after->erase = false;
    }
}

static void PaintTree(HWND h);

// Paints the trees of the windows as listed now, whatever the painting changes. One buffer
// holds the lists of every level, so a warm paint allocates nothing.
static void PaintTrees(const std::vector<HWND>& windows) {
    static std::vector<HWND> lists;
    const size_t first = lists.size();
    lists.insert(lists.end(), windows.begin(), windows.end());
    const size_t last = lists.size();
    for (size_t i = first; i < last; ++i)
        PaintTree(lists[i]);
    lists.resize(first);
}

static void PaintTree(HWND h) {
    QVWindowObject* o = qvWindow(h);
    if (!o || o->destroying || !(o->style & WS_VISIBLE))
        return;
    if (!o->invalid.IsRectEmpty())
        PaintOne(h);
    if ((o = qvWindow(h)))
        PaintTrees(o->children);
}

static bool AnyPaintPending() {
    for (const auto& [h, o] : qvWindows().windows) {
        if (!o->invalid.IsRectEmpty() && qvIsVisible(h))
            return true;
    }
    return false;
}

void qvProcessPaints() {
    for (int round = 0; round < kPaintRounds && AnyPaintPending(); ++round) {
        PaintTrees(qvWindows().topLevels);
    }
    Present();
}

void CWnd::Invalidate(BOOL erase) {
    InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rc, BOOL erase) {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o)
        return;
    qvInvalidate(m_hWnd, rc ? *rc : CRect(0, 0, o->rect.Width(), o->rect.Height()), erase);
}

void CWnd::UpdateWindow() {
    if (!qvIsVisible(m_hWnd))
        return;
    PaintTree(m_hWnd);
    Present();
}

void CWnd::OnPaint() {
    CPaintDC dc(this);
}

BOOL CWnd::OnEraseBkgnd(CDC* dc) {
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

CDC* CWnd::GetDC() {
    if (!qvWindow(m_hWnd))
        return nullptr;
    auto& dcs = qvWindows().windowDCs;
    dcs.push_back(std::make_unique<CClientDC>(this));
    return dcs.back().get();
}

int CWnd::ReleaseDC(CDC* dc) {
    auto& dcs = qvWindows().windowDCs;
    for (auto it = dcs.begin(); it != dcs.end(); ++it) {
        if (it->get() == dc) {
            dcs.erase(it);
            return 1;
        }
    }
    return 0;
}

CClientDC::CClientDC(CWnd* wnd) {
    QVWindowObject* o = wnd ? qvWindow(wnd->m_hWnd) : nullptr;
    if (!o)
        return;
    m_hWnd = o->handle;
    HWND top = qvTopLevelOf(m_hWnd);
    m_surface = qvWindow(top)->surface;
    CRect clip = qvVisibleClip(m_hWnd);
    Attach(qvCreateSurfaceDC(m_surface.get(), qvSurfaceOrigin(m_hWnd), clip));
    if (!clip.IsRectEmpty())
        qvNoteDrawn(top, clip);
}

// The DC goes before the surface it draws on.
CClientDC::~CClientDC() {
    DeleteDC();
}

CPaintDC::CPaintDC(CWnd* wnd) {
    QVWindowObject* o = wnd ? qvWindow(wnd->m_hWnd) : nullptr;
    if (!o)
        return;
    m_hWnd = o->handle;
    CRect update = o->invalid;
    bool erase = o->erase;
    o->invalid.SetRectEmpty();
    o->erase = false;
    o->paintBegun = true;
    HWND top = qvTopLevelOf(m_hWnd);
    m_surface = qvWindow(top)->surface;
    POINT origin = qvSurfaceOrigin(m_hWnd);
    CRect clip = qvVisibleClip(m_hWnd);
    CRect updateOnSurface = update;
    updateOnSurface.OffsetRect(origin);
    clip.IntersectRect(clip, updateOnSurface);
    Attach(qvCreateSurfaceDC(m_surface.get(), origin, clip));
    m_ps.hdc = m_hDC;
    m_ps.rcPaint = update;
    if (erase)
        m_ps.fErase = !QVWndAccess::EraseBkgnd(wnd, this);
    if (!clip.IsRectEmpty())
        qvNoteDrawn(top, clip);
}

CPaintDC::~CPaintDC() {
    DeleteDC();
}
