// The window tree: creation, destruction, geometry and visibility.

#include "wnd_backend.h"
#include "wnd_core.h"

#include <algorithm>

QVWindowSystem& qvWindows() {
    // Never destroyed, so a window object outliving static destruction still finds it.
    static QVWindowSystem* system = new QVWindowSystem;
    return *system;
}

// Handles come from a counter bumped on every Create, so no handle is given to two windows.
QVWindowObject* qvWindow(HWND h) {
    if (!h)
        return nullptr;
    auto& windows = qvWindows().windows;
    auto it = windows.find(h);
    return it == windows.end() ? nullptr : it->second.get();
}

CWnd* qvWnd(HWND h) {
    QVWindowObject* o = qvWindow(h);
    return o ? o->wnd : nullptr;
}

// Visible only when it and every ancestor have WS_VISIBLE; a dead handle is not visible.
bool qvIsVisible(HWND h) {
    QVWindowObject* o = qvWindow(h);
    if (!o)
        return false;
    for (; o; o = qvWindow(o->parent)) {
        if (!(o->style & WS_VISIBLE))
            return false;
    }
    return true;
}

// Returns the handle itself for a top-level, and NULL for a dead handle.
HWND qvTopLevelOf(HWND h) {
    QVWindowObject* o = qvWindow(h);
    while (o && o->parent)
        o = qvWindow(o->parent);
    return o ? o->handle : nullptr;
}

// Sums offsets up through the top-level, whose rect is already in screen coordinates. Example: a
// top at (100,50) with a child at (10,20) gives (110,70).
POINT qvScreenOrigin(HWND h) {
    POINT p{0, 0};
    for (QVWindowObject* o = qvWindow(h); o; o = qvWindow(o->parent)) {
        p.x += o->rect.left;
        p.y += o->rect.top;
    }
    return p;
}

// Stops before the top-level, since its surface begins at its client origin; the child above gives
// (10,20).
POINT qvSurfaceOrigin(HWND h) {
    POINT p{0, 0};
    for (QVWindowObject* o = qvWindow(h); o && o->parent; o = qvWindow(o->parent)) {
        p.x += o->rect.left;
        p.y += o->rect.top;
    }
    return p;
}

// Each window's rectangle on the surface is cut by every ancestor's. Example: a 200x100 child at
// (10,20) in a 150x80 top-level clips to (10,20,150,80).
CRect qvVisibleClip(HWND h) {
    if (!qvIsVisible(h))
        return CRect();
    CRect clip;
    bool first = true;
    for (QVWindowObject* o = qvWindow(h); o; o = qvWindow(o->parent)) {
        CRect area(qvSurfaceOrigin(o->handle), o->rect.Size());
        if (first)
            clip = area;
        else
            clip.IntersectRect(clip, area);
        first = false;
    }
    return clip;
}

// Pre-order: each parent comes before its children.
static void CollectTree(HWND h, std::vector<HWND>& out) {
    out.push_back(h);
    if (QVWindowObject* o = qvWindow(h)) {
        for (HWND c : std::vector<HWND>(o->children))
            CollectTree(c, out);
    }
}

// Drops one window from timers, capture, focus, the pending click, its drop target and the dirty
// areas, then unlinks it from its parent's children or, for a top-level, from the stack and the
// backend, then detaches the CWnd and frees the object.
static void Teardown(HWND h) {
    auto& ws = qvWindows();
    QVWindowObject* o = qvWindow(h);
    if (!o)
        return;
    qvKillTimers(h);
    if (ws.capture == h)
        ws.capture = nullptr;
    if (ws.focus == h)
        ws.focus = nullptr;
    if (ws.lastPress && ws.lastPress->hwnd == h)
        ws.lastPress.reset();
    qvDropWindowDestroyed(h);
    ws.dirty.erase(h);
    if (QVWindowObject* p = qvWindow(o->parent)) {
        std::erase(p->children, h);
    } else {
        std::erase(ws.topLevels, h);
        qvBackend().DestroyTopLevel(h);
    }
    if (o->wnd)
        o->wnd->m_hWnd = nullptr;
    ws.windows.erase(h);
}

// The whole subtree is marked destroying first, so Create refuses it as a parent and nested calls
// on it return at once. Windows already marked are not told again.
void qvDestroyWindow(HWND h) {
    QVWindowObject* o = qvWindow(h);
    if (!o || o->destroying)
        return;
    HWND parent = o->parent;
    CRect area = o->rect;
    bool wasVisible = qvIsVisible(h);
    std::vector<HWND> tree;
    CollectTree(h, tree);
    // A window already being destroyed (a handler destroying an ancestor) has heard of it.
    std::vector<HWND> notify;
    for (HWND w : tree) {
        QVWindowObject* x = qvWindow(w);
        if (!x->destroying)
            notify.push_back(w);
        x->destroying = true;
    }
    // Parents hear of it before their children; a handler may delete any of these objects.
    for (HWND w : notify) {
        if (CWnd* wnd = qvWnd(w))
            QVWndAccess::Destroy(wnd);
    }
    // Reversed pre-order tears children down before their parents, so each parent still exists
    // when its child unlinks.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        Teardown(*it);
    // The parent, area and visibility were read before teardown freed o; the parent erases where
    // the window was.
    if (wasVisible && qvWindow(parent))
        qvInvalidate(parent, area, true);
}

// Only top-levels get WM_CLOSE, sent straight to the handler without filters; the default OnClose
// destroys the window.
void qvCloseWindow(HWND top) {
    if (CWnd* w = qvWnd(top); w && !qvWindow(top)->parent)
        QVWndAccess::Send(w, MSG{top, WM_CLOSE, 0, 0, 0, POINT{0, 0}});
}

// A CWnd deleted during destruction only unlinks itself, so teardown never writes through it;
// otherwise its window tree is destroyed.
CWnd::~CWnd() {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o)
        return;
    if (o->destroying) {
        o->wnd = nullptr;
        m_hWnd = nullptr;
        return;
    }
    qvDestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND h) {
    return qvWnd(h);
}

// Fails when already on a live window, when WS_CHILD comes without a live parent that is not
// dying, or when the backend gives no surface. OnCreate returning -1 destroys the new window;
// after OnCreate and after OnSize the handle is checked again, since either may destroy it. Ends
// with the client area invalidated with erase.
BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id) {
    auto& ws = qvWindows();
    if (qvWindow(m_hWnd))
        return FALSE;
    HWND parentHandle = nullptr;
    if (style & WS_CHILD) {
        QVWindowObject* p = parent ? qvWindow(parent->m_hWnd) : nullptr;
        if (!p || p->destroying)
            return FALSE;
        parentHandle = p->handle;
    }
    auto owned = std::make_unique<QVWindowObject>();
    QVWindowObject* o = owned.get();
    HWND h = reinterpret_cast<HWND>(ws.nextHandle++);
    o->handle = h;
    o->wnd = this;
    o->parent = parentHandle;
    // Inverted rects become empty: (50,50,20,80) is stored as (50,50,50,80).
    o->rect = CRect(rect.left, rect.top, std::max(rect.left, rect.right),
                    std::max(rect.top, rect.bottom));
    o->style = style;
    o->id = id;
    o->text = windowName;
    // A top-level gets its surface before being registered, so a failure returns before the window
    // is registered or m_hWnd is set.
    if (!parentHandle) {
        o->surface = qvBackend().CreateTopLevel(h, o->rect);
        if (!o->surface)
            return FALSE;
        qvBackend().SetTitle(h, o->text);
    }
    ws.windows.emplace(h, std::move(owned));
    m_hWnd = h;
    if (parentHandle)
        qvWindow(parentHandle)->children.push_back(h);
    else
        ws.topLevels.push_back(h);

    CREATESTRUCT cs{nullptr,      parentHandle, o->rect.Height(), o->rect.Width(), o->rect.top,
                    o->rect.left, style,        windowName,       className};
    if (QVWndAccess::Create(this, &cs) == -1) {
        qvDestroyWindow(h);
        return FALSE;
    }
    if (!qvWindow(h))
        return FALSE;
    // OnSize runs once with the created size.
    QVWndAccess::Size(this, cs.cx, cs.cy);
    if (!qvWindow(h))
        return FALSE;
    // The backend window is shown or hidden per WS_VISIBLE only after OnCreate and OnSize.
    if (!parentHandle)
        qvBackend().ShowTopLevel(h, (style & WS_VISIBLE) != 0);
    qvInvalidate(h, CRect(0, 0, cs.cx, cs.cy), true);
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o || o->destroying)
        return FALSE;
    qvDestroyWindow(m_hWnd);
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    QVWindowObject* o = qvWindow(m_hWnd);
    return o ? qvWnd(o->parent) : nullptr;
}

UINT CWnd::GetDlgCtrlID() const {
    QVWindowObject* o = qvWindow(m_hWnd);
    return o ? o->id : 0;
}

DWORD CWnd::GetStyle() const {
    QVWindowObject* o = qvWindow(m_hWnd);
    return o ? o->style : 0;
}

void CWnd::SetWindowText(LPCWSTR text) {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o)
        return;
    o->text = text;
    if (!o->parent)
        qvBackend().SetTitle(m_hWnd, o->text);
}

void CWnd::GetWindowText(CString& text) const {
    QVWindowObject* o = qvWindow(m_hWnd);
    text = o ? o->text : CString();
}

void CWnd::GetClientRect(LPRECT rc) const {
    if (!rc)
        return;
    QVWindowObject* o = qvWindow(m_hWnd);
    *rc = o ? CRect(0, 0, o->rect.Width(), o->rect.Height()) : CRect();
}

void CWnd::GetWindowRect(LPRECT rc) const {
    if (!rc)
        return;
    QVWindowObject* o = qvWindow(m_hWnd);
    *rc = o ? CRect(qvScreenOrigin(m_hWnd), o->rect.Size()) : CRect();
}

// Moves h within its siblings; true when the order changed.
static bool Restack(QVWindowObject* o, const CWnd* insertAfter) {
    QVWindowObject* p = qvWindow(o->parent);
    std::vector<HWND>& list = p ? p->children : qvWindows().topLevels;
    std::vector<HWND> before = list;
    // A NULL insertAfter, or one not among the siblings, puts the window last, at the top.
    HWND after = insertAfter ? insertAfter->m_hWnd : nullptr;
    std::erase(list, o->handle);
    auto at = after ? std::find(list.begin(), list.end(), after) : list.end();
    list.insert(at, o->handle);
    // Compared with the saved order, so restacking onto the same place reports no change.
    return list != before;
}

// Applies the new rect, stacking and visibility, then tells the backend for a top-level, then
// invalidates the old area in the parent and the whole client when anything visible changed, and
// calls OnSize only when the size changed. Example: a visible child moved from (0,0) to (10,0)
// repaints its old spot in the parent and all of itself.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o || o->destroying)
        return FALSE;
    HWND h = m_hWnd;
    bool wasVisible = qvIsVisible(h);
    bool wasShown = (o->style & WS_VISIBLE) != 0;
    CRect old = o->rect;
    CRect r = old;
    if (!(flags & SWP_NOMOVE))
        r.MoveToXY(x, y);
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes clamp to zero.
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    bool restacked = !(flags & SWP_NOZORDER) && Restack(o, insertAfter);
    if (flags & SWP_SHOWWINDOW)
        o->style |= WS_VISIBLE;
    // With both show and hide flags, hide wins.
    if (flags & SWP_HIDEWINDOW)
        o->style &= ~WS_VISIBLE;
    bool moved = r != old;
    o->rect = r;
    if (!o->parent) {
        if (moved)
            qvBackend().MoveTopLevel(h, *o->surface, r);
        if (wasShown != ((o->style & WS_VISIBLE) != 0))
            qvBackend().ShowTopLevel(h, (o->style & WS_VISIBLE) != 0);
    }
    bool nowVisible = qvIsVisible(h);
    bool changed = moved || restacked || wasVisible != nowVisible;
    // Only a child's old area is invalidated, in its parent; top-levels have no parent to
    // invalidate.
    if (changed && wasVisible && o->parent)
        qvInvalidate(o->parent, old, true);
    if (changed && nowVisible)
        qvInvalidate(h, CRect(0, 0, r.Width(), r.Height()), true);
    // OnSize runs last, after geometry and invalidation are final.
    if (r.Size() != old.Size())
        QVWndAccess::Size(this, r.Width(), r.Height());
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER);
}

void CWnd::MoveWindow(LPCRECT rc, BOOL repaint) {
    if (rc)
        MoveWindow(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, repaint);
}

// Returns the window's own WS_VISIBLE before the call; every cmd other than SW_HIDE shows.
BOOL CWnd::ShowWindow(int cmd) {
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o)
        return FALSE;
    BOOL was = (o->style & WS_VISIBLE) ? TRUE : FALSE;
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     (cmd == SW_HIDE ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    return qvIsVisible(m_hWnd) ? TRUE : FALSE;
}

// A dead handle leaves the point unchanged.
void CWnd::ClientToScreen(LPPOINT pt) const {
    if (!pt || !qvWindow(m_hWnd))
        return;
    POINT o = qvScreenOrigin(m_hWnd);
    pt->x += o.x;
    pt->y += o.y;
}

void CWnd::ClientToScreen(LPRECT rc) const {
    if (!rc || !qvWindow(m_hWnd))
        return;
    POINT o = qvScreenOrigin(m_hWnd);
    rc->left += o.x;
    rc->right += o.x;
    rc->top += o.y;
    rc->bottom += o.y;
}

void CWnd::ScreenToClient(LPPOINT pt) const {
    if (!pt || !qvWindow(m_hWnd))
        return;
    POINT o = qvScreenOrigin(m_hWnd);
    pt->x -= o.x;
    pt->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT rc) const {
    if (!rc || !qvWindow(m_hWnd))
        return;
    POINT o = qvScreenOrigin(m_hWnd);
    rc->left -= o.x;
    rc->right -= o.x;
    rc->top -= o.y;
    rc->bottom -= o.y;
}

// Returning -1 makes Create destroy the window and fail.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return 0;
}
void CWnd::OnDestroy() {}
// The default close destroys the window, so a close request from the desktop destroys it unless
// this is overridden.
void CWnd::OnClose() {
    DestroyWindow();
}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT, CPoint) {}
void CWnd::OnRButtonDblClk(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnSetFocus(CWnd*) {}
void CWnd::OnKillFocus(CWnd*) {}
void CWnd::OnCaptureChanged(CWnd*) {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
// FALSE lets dispatch go on to the ancestors and then the handler.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}
