// The X11 event loop: X input to the window core, timers on the monotonic clock, resizes,
// close requests, focus, and the pointer grab that stands for the capture.

#include "wnd_core.h"
#include "x11_backend.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <utility>

namespace {

// Maps the level-0 keysym to a Windows-style virtual-key code, with 0 meaning no key message.
// Letters, digits and F1 to F12 are contiguous runs in both code sets, so an offset carries over:
// XK_c is 2 past XK_a and gives 'C', and XK_F3 is 2 past XK_F1 and gives VK_F1 + 2.
UINT VirtualKey(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z)
        return (UINT)('A' + (sym - XK_a));
    if (sym >= XK_0 && sym <= XK_9)
        return (UINT)('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F12)
        return (UINT)(VK_F1 + (sym - XK_F1));
    switch (sym) {
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
        return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_space:
        return VK_SPACE;
    case XK_Prior:
        return VK_PRIOR;
    case XK_Next:
        return VK_NEXT;
    case XK_End:
        return VK_END;
    case XK_Home:
        return VK_HOME;
    case XK_Left:
        return VK_LEFT;
    case XK_Up:
        return VK_UP;
    case XK_Right:
        return VK_RIGHT;
    case XK_Down:
        return VK_DOWN;
    case XK_Insert:
        return VK_INSERT;
    case XK_Delete:
        return VK_DELETE;
    case XK_KP_Add:
        return VK_ADD;
    case XK_KP_Subtract:
        return VK_SUBTRACT;
    case XK_equal:
        return VK_OEM_PLUS;
    case XK_minus:
        return VK_OEM_MINUS;
    default:
        return 0;
    }
}

// These are the event types Handle drops while a modal loop runs, so a window behind a menu or
// message box gets no keys or clicks.
bool IsInput(int type) {
    return type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease ||
           type == MotionNotify;
}

} // namespace

// The loop ends on Quit or when no top-level window is left. It then paints once more and flushes
// so the last drawing reaches the server, and clears the flag so it does not outlive this call.
int QVX11Backend::Run() {
    m_quit = false;
    m_exitCode = 0;
    while (!m_quit && !qvWindows().topLevels.empty())
        Step(std::nullopt);
    qvProcessPaints();
    XFlush(m_display);
    m_quit = false;
    return m_exitCode;
}

void QVX11Backend::Quit(int code) {
    m_quit = true;
    m_exitCode = code;
}

// The order matters. Paints go first so the drawing goes out before any wait, then the grab
// follows the capture, then the flush. The loop blocks only when nothing is queued, handles every
// queued event, and fires timers last.
void QVX11Backend::Step(std::optional<ULONGLONG> deadline) {
    qvProcessPaints();
    SyncGrab();
    XFlush(m_display);
    if (!XPending(m_display)) {
        std::optional<ULONGLONG> until = qvNextTimerDue();
        if (deadline && (!until || *deadline < *until))
            until = deadline;
        int timeout = -1;
        if (until) {
            ULONGLONG now = Now();
            // The wait goes to poll in milliseconds and is clamped so the cast to int cannot
            // overflow; a due time already passed gives 0. Example: due 5030 at now 5000 waits 30.
            timeout = *until > now ? (int)std::min<ULONGLONG>(*until - now, 1000000) : 0;
        }
        pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
        // The result is not checked: whether data arrived or time ran out, the event loop and
        // FireTimers below cover both.
        poll(&fd, 1, timeout);
    }
    // XPending reads what has arrived, so events that come in while others are handled are drained
    // too.
    while (XPending(m_display)) {
        XEvent ev;
        XNextEvent(m_display, &ev);
        Handle(ev);
    }
    FireTimers();
}

void QVX11Backend::FireTimers() {
    ULONGLONG now = Now();
    // A loop that fell behind fires a timer once, not once for every period it missed.
    for (QVTimer& t : qvWindows().timers) {
        // Example: due 100, period 30, now 200. Since 130 ≤ 200, due grows by 100 / 30 * 30 = 90
        // to 190, the last missed slot, leaving one firing.
        if (t.due + t.period <= now)
            t.due += (now - t.due) / t.period * t.period;
    }
    // Fires timers one by one until qvFireNextTimer reports none due at now.
    while (qvFireNextTimer(now)) {
    }
}

// The outer handler and modal flag are saved and restored, so nested modal loops unwind in order.
// A handler that returns true takes the event.
void QVX11Backend::RunModal(const std::function<bool(XEvent&)>& handler,
                            const std::function<bool()>& done) {
    auto outer = std::exchange(m_modalHandler, handler);
    bool wasModal = std::exchange(m_modal, true);
    while (!done())
        Step(std::nullopt);
    m_modalHandler = std::move(outer);
    m_modal = wasModal;
}

// The modal handler sees every event first. DestroyNotify of any window goes to the drag-and-drop
// code. Everything else needs a known top-level window, and input is dropped while modal, while
// exposures and resizes are still served.
void QVX11Backend::Handle(XEvent& ev) {
    if (m_modalHandler && m_modalHandler(ev))
        return;
    if (ev.type == DestroyNotify) {
        DndSourceGone(ev.xdestroywindow.window);
        return;
    }
    std::optional<HWND> top = TopOf(ev.xany.window);
    if (!top || (m_modal && IsInput(ev.type)))
        return;
    switch (ev.type) {
    case Expose: {
        // Expose gives origin and size. Example: x 10, y 5, width 20, height 8 becomes {10, 5, 30,
        // 13}.
        RECT r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
               ev.xexpose.y + ev.xexpose.height};
        Present(*top, r);
        break;
    }
    case ConfigureNotify:
        Configure(*top, ev.xconfigure);
        break;
    case MotionNotify:
    case ButtonPress:
    case ButtonRelease:
        Pointer(ev, *top);
        break;
    case KeyPress:
    case KeyRelease:
        Key(ev.xkey, ev.type == KeyPress);
        break;
    case FocusIn:
    case FocusOut:
        // Grabs (a popup menu's) and moves between our own windows are no change of focus.
        if (ev.xfocus.mode == NotifyNormal && ev.xfocus.detail != NotifyInferior)
            Focus(*top, ev.type == FocusIn);
        break;
    case ClientMessage:
        // The close request is ignored while modal, so the window under a dialog cannot be closed.
        // Other client messages go to drag and drop.
        if (ev.xclient.message_type == m_atoms.wmProtocols &&
            (Atom)ev.xclient.data.l[0] == m_atoms.wmDelete) {
            if (!m_modal)
                qvCloseWindow(*top);
        } else {
            DndMessage(*top, ev.xclient);
        }
        break;
    default:
        break;
    }
}

// Adds the top window's screen origin to the window-relative coordinates. Example: left 100 and x
// 7 give 107. With no window object, the raw coordinates are returned.
POINT QVX11Backend::ScreenPoint(HWND top, int x, int y) const {
    QVWindowObject* o = qvWindow(top);
    return o ? POINT{o->rect.left + x, o->rect.top + y} : POINT{x, y};
}

void QVX11Backend::Pointer(const XEvent& ev, HWND top) {
    bool motion = ev.type == MotionNotify;
    unsigned state = motion ? ev.xmotion.state : ev.xbutton.state;
    POINT screen = motion ? ScreenPoint(top, ev.xmotion.x, ev.xmotion.y)
                          : ScreenPoint(top, ev.xbutton.x, ev.xbutton.y);
    // The X state mask holds the modifiers and buttons as they were before this event.
    qvSetModifiers(state & ControlMask, state & ShiftMask);
    qvSetButtons(state & Button1Mask, state & Button3Mask);
    if (motion) {
        qvInputMove(screen);
        return;
    }
    // The middle button and the wheel have no messages in the layer.
    if (ev.xbutton.button == Button1 || ev.xbutton.button == Button3)
        qvInputButton(ev.xbutton.button == Button3, ev.type == ButtonPress, screen);
}

void QVX11Backend::Key(const XKeyEvent& ev, bool down) {
    // XLookupKeysym takes a non-const pointer, hence the copy. Index 0 ignores Shift, so shifted
    // letters still map to uppercase codes.
    XKeyEvent copy = ev;
    UINT vk = VirtualKey(XLookupKeysym(&copy, 0));
    // The state is the one before this event, so a modifier's own key changes it.
    bool ctrl = ev.state & ControlMask, shift = ev.state & ShiftMask;
    if (vk == VK_CONTROL)
        ctrl = down;
    if (vk == VK_SHIFT)
        shift = down;
    qvSetModifiers(ctrl, shift);
    if (vk)
        qvInputKey(vk, down);
}

void QVX11Backend::Configure(HWND top, const XConfigureEvent& ev) {
    // A window manager's frame makes the event's position relative to the frame.
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_display, ev.window, m_root, 0, 0, &x, &y, &child);
    auto it = m_tops.find(top);
    if (it == m_tops.end())
        return;
    // The rectangle is recorded as known first, then the window core is given the same rectangle.
    // SWP_NOZORDER leaves the stacking alone.
    it->second.known = RECT{x, y, x + ev.width, y + ev.height};
    if (CWnd* w = qvWnd(top))
        w->SetWindowPos(nullptr, x, y, ev.width, ev.height, SWP_NOZORDER);
}

void QVX11Backend::Focus(HWND top, bool in) {
    auto& ws = qvWindows();
    // FocusIn does nothing when the focus is already inside this top-level window. Otherwise it
    // restores the remembered window if it belongs here, else focuses the top itself.
    bool focusHere = ws.focus && qvTopLevelOf(ws.focus) == top;
    if (in) {
        if (focusHere)
            return;
        HWND want = qvTopLevelOf(m_lostFocus) == top ? m_lostFocus : top;
        m_lostFocus = nullptr;
        if (CWnd* w = qvWnd(want))
            w->SetFocus();
    } else if (focusHere) {
        // The window keeps its place in the focus for when the desktop gives it back.
        m_lostFocus = ws.focus;
        // The focus is cleared directly and KillFocus is given no new window, since the focus left
        // for another program.
        ws.focus = nullptr;
        if (CWnd* w = qvWnd(m_lostFocus))
            QVWndAccess::KillFocus(w, nullptr);
    }
}

void QVX11Backend::SyncGrab() {
    HWND capture = qvWindows().capture;
    Window want = 0;
    if (qvWindow(capture)) {
        auto it = m_tops.find(qvTopLevelOf(capture));
        if (it != m_tops.end())
            want = it->second.window;
    }
    // A failed grab leaves m_grab at 0, so the next Step tries again.
    if (want == m_grab)
        return;
    if (m_grab)
        XUngrabPointer(m_display, CurrentTime);
    m_grab = 0;
    // With owner_events False, every pointer event goes to the grabbing window, relative to it,
    // which is what Pointer's coordinates expect.
    if (want && XGrabPointer(m_display, want, False,
                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, None, m_cursor, CurrentTime) == GrabSuccess)
        m_grab = want;
}
