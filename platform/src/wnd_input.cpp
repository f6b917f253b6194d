// Input routing: pointer and keys to windows, double clicks, capture, focus, key state.

#include "wnd_backend.h"
#include "wnd_core.h"

#include <algorithm>
#include <cstdlib>

// A second press pairs into a double click only within 500 ms of the first and within 4 pixels on
// each axis.
constexpr ULONGLONG kDoubleClickMs = 500;
constexpr int kDoubleClickPx = 4;

// Mouse messages pass wParam as key flags and lParam as a client point; key messages split lParam
// into its low and high words, which qvInputKey sets to 1 and 0; unlisted messages are dropped.
void QVWndAccess::Send(CWnd* w, const MSG& msg) {
    CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    UINT flags = (UINT)msg.wParam;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        w->OnMouseMove(flags, pt);
        break;
    case WM_LBUTTONDOWN:
        w->OnLButtonDown(flags, pt);
        break;
    case WM_LBUTTONUP:
        w->OnLButtonUp(flags, pt);
        break;
    case WM_LBUTTONDBLCLK:
        w->OnLButtonDblClk(flags, pt);
        break;
    case WM_RBUTTONDOWN:
        w->OnRButtonDown(flags, pt);
        break;
    case WM_RBUTTONUP:
        w->OnRButtonUp(flags, pt);
        break;
    case WM_RBUTTONDBLCLK:
        w->OnRButtonDblClk(flags, pt);
        break;
    case WM_KEYDOWN:
        w->OnKeyDown(flags, LOWORD((DWORD)msg.lParam), HIWORD((DWORD)msg.lParam));
        break;
    case WM_KEYUP:
        w->OnKeyUp(flags, LOWORD((DWORD)msg.lParam), HIWORD((DWORD)msg.lParam));
        break;
    case WM_TIMER:
        w->OnTimer(msg.wParam);
        break;
    case WM_COMMAND:
        w->OnCommand(msg.wParam, msg.lParam);
        break;
    case WM_CLOSE:
        w->OnClose();
        break;
    default:
        break;
    }
}

// The application's filter runs first, then the target's and each ancestor's; any TRUE ends
// dispatch. Filters get a copy, so their edits reach the handler but not the caller's msg.
void qvDispatch(const MSG& msg) {
    MSG m = msg;
    if (AfxGetApp()->PreTranslateMessage(&m))
        return;
    // Up the parents by handle, each read before its child's turn, so that a window destroyed
    // on the way is never touched.
    for (HWND h = msg.hwnd; QVWindowObject* o = qvWindow(h);) {
        const HWND parent = o->parent;
        CWnd* w = qvWnd(h);
        if (w && w->PreTranslateMessage(&m))
            return;
        h = parent;
    }
    // Looked up again, since a filter may have destroyed the target.
    if (CWnd* target = qvWnd(msg.hwnd))
        QVWndAccess::Send(target, m);
}

UINT qvKeyFlags() {
    const auto& ws = qvWindows();
    return (ws.buttons[0] ? MK_LBUTTON : 0) | (ws.buttons[1] ? MK_RBUTTON : 0) |
           (ws.shift ? MK_SHIFT : 0) | (ws.ctrl ? MK_CONTROL : 0);
}

// Top-levels are tried topmost first, then children topmost first at each level, with the point
// made relative to each parent's client area; a hidden or dying window hides its subtree. Example:
// a top at (100,100) with a child at (10,10) maps screen (115,120) to (15,20), hits the child, and
// returns it unless one of its children holds (5,10).
HWND qvWindowAt(POINT screen) {
    const auto& ws = qvWindows();
    for (auto top = ws.topLevels.rbegin(); top != ws.topLevels.rend(); ++top) {
        QVWindowObject* o = qvWindow(*top);
        if (!o || o->destroying || !(o->style & WS_VISIBLE) || !o->rect.PtInRect(screen))
            continue;
        POINT local{screen.x - o->rect.left, screen.y - o->rect.top};
        for (;;) {
            QVWindowObject* hit = nullptr;
            for (auto c = o->children.rbegin(); c != o->children.rend(); ++c) {
                QVWindowObject* child = qvWindow(*c);
                if (child && !child->destroying && (child->style & WS_VISIBLE) &&
                    child->rect.PtInRect(local)) {
                    hit = child;
                    break;
                }
            }
            if (!hit)
                return o->handle;
            local.x -= hit->rect.left;
            local.y -= hit->rect.top;
            o = hit;
        }
    }
    return nullptr;
}

// A live capture gets every mouse message, even outside its bounds.
static HWND MouseTarget(POINT screen) {
    HWND capture = qvWindows().capture;
    return qvWindow(capture) ? capture : qvWindowAt(screen);
}

// Example: a target client origin of (110,70) and a pointer at (115,80) give lParam (5,10).
static void SendMouse(UINT message, HWND target, POINT screen) {
    POINT origin = qvScreenOrigin(target);
    MSG msg{target,
            message,
            qvKeyFlags(),
            MAKELPARAM(screen.x - origin.x, screen.y - origin.y),
            (DWORD)qvBackend().Now(),
            screen};
    qvDispatch(msg);
}

void qvInputMove(POINT screen) {
    qvWindows().pointer = screen;
    if (HWND target = MouseTarget(screen))
        SendMouse(WM_MOUSEMOVE, target, screen);
}

// Any nonzero button counts as the right one. A press at a new position first sends a move, so the
// target sees where the pointer went before the press.
void qvInputButton(int button, bool down, POINT screen) {
    auto& ws = qvWindows();
    button = button ? 1 : 0;
    if (screen.x != ws.pointer.x || screen.y != ws.pointer.y)
        qvInputMove(screen);
    ws.buttons[button] = down;
    HWND target = MouseTarget(screen);
    // With no target the pending click is forgotten, so presses on either side of empty space
    // never pair.
    if (!target) {
        ws.lastPress.reset();
        return;
    }
    UINT message;
    if (!down) {
        message = button ? WM_RBUTTONUP : WM_LBUTTONUP;
    } else {
        ULONGLONG now = qvBackend().Now();
        const auto& last = ws.lastPress;
        // Example: a left press at (10,10) at 1000 ms, then one at (13,12) at 1400 ms on the same
        // window, gives WM_LBUTTONDBLCLK; clearing lastPress makes a third press a plain down.
        bool pair = last && last->hwnd == target && last->button == button &&
                    now - last->time <= kDoubleClickMs &&
                    std::abs(screen.x - last->pt.x) <= kDoubleClickPx &&
                    std::abs(screen.y - last->pt.y) <= kDoubleClickPx;
        if (pair) {
            ws.lastPress.reset();
            message = button ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        } else {
            ws.lastPress = QVPress{target, button, now, screen};
            message = button ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        }
    }
    SendMouse(message, target, screen);
}

void qvInputKey(UINT vk, bool down) {
    auto& ws = qvWindows();
    // Erasing first keeps each key in the list at most once.
    std::erase(ws.keysDown, vk);
    if (down)
        ws.keysDown.push_back(vk);
    // Key state is kept even with no focus, but no message is sent then.
    if (!qvWindow(ws.focus))
        return;
    MSG msg{ws.focus,         down ? WM_KEYDOWN : WM_KEYUP, vk,
            MAKELPARAM(1, 0), (DWORD)qvBackend().Now(),     ws.pointer};
    qvDispatch(msg);
}

void qvSetButtons(bool left, bool right) {
    auto& ws = qvWindows();
    ws.buttons[0] = left;
    ws.buttons[1] = right;
}

void qvSetModifiers(bool ctrl, bool shift) {
    auto& ws = qvWindows();
    ws.ctrl = ctrl;
    ws.shift = shift;
}

void qvForgetClick() {
    qvWindows().lastPress.reset();
}

SHORT GetKeyState(int vk) {
    const auto& ws = qvWindows();
    bool down;
    switch (vk) {
    case VK_LBUTTON:
        down = ws.buttons[0];
        break;
    case VK_RBUTTON:
        down = ws.buttons[1];
        break;
    case VK_CONTROL:
        down = ws.ctrl;
        break;
    case VK_SHIFT:
        down = ws.shift;
        break;
    default:
        down = std::find(ws.keysDown.begin(), ws.keysDown.end(), (UINT)vk) != ws.keysDown.end();
        break;
    }
    // Only the high bit is reported, for down; no toggle state is kept.
    return down ? (SHORT)-0x8000 : (SHORT)0;
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt)
        return FALSE;
    *pt = qvWindows().pointer;
    return TRUE;
}

// Fails with NULL on a dead or dying window. The capture moves before the old holder's handler
// runs, and the returned old window is looked up again afterwards, since that handler may destroy
// it.
CWnd* CWnd::SetCapture() {
    auto& ws = qvWindows();
    QVWindowObject* o = qvWindow(m_hWnd);
    if (!o || o->destroying)
        return nullptr;
    HWND old = ws.capture;
    CWnd* oldWnd = qvWnd(old);
    ws.capture = m_hWnd;
    if (old != m_hWnd && oldWnd)
        QVWndAccess::CaptureChanged(oldWnd, this);
    return qvWnd(old);
}

CWnd* CWnd::GetCapture() {
    return qvWnd(qvWindows().capture);
}

// Always succeeds; the former holder, if any, is told with NULL as the new one.
BOOL ReleaseCapture() {
    auto& ws = qvWindows();
    HWND old = ws.capture;
    ws.capture = nullptr;
    if (CWnd* w = qvWnd(old))
        QVWndAccess::CaptureChanged(w, nullptr);
    return TRUE;
}

// Focus is recorded before KillFocus, so that handler sees it already moved. Returns the previous
// focus, looked up after the handlers.
CWnd* CWnd::SetFocus() {
    auto& ws = qvWindows();
    HWND h = m_hWnd;
    QVWindowObject* o = qvWindow(h);
    if (!o || o->destroying)
        return nullptr;
    HWND old = ws.focus;
    if (old == h)
        return this;
    ws.focus = h;
    if (CWnd* oldWnd = qvWnd(old))
        QVWndAccess::KillFocus(oldWnd, this);
    // The old window's handler may have moved the focus on or destroyed this window.
    if (ws.focus == h) {
        if (CWnd* w = qvWnd(h))
            QVWndAccess::SetFocus(w, qvWnd(old));
    }
    return qvWnd(old);
}

CWnd* CWnd::GetFocus() {
    return qvWnd(qvWindows().focus);
}
