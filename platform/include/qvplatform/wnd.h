#pragma once

// The window tree: rectangles per top-level surface, with painting, input routing, capture,
// focus and timers. Handlers are virtual member functions; the base handler is the default
// processing.

#include "app.h"
#include "cstring.h"
#include "gdi.h"
#include "input.h"
#include "msgbox.h"
#include "types.h"

#include <memory>

struct QVSurface;

// Window styles. There is no non-client area: the client rectangle is the window rectangle.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;

// Messages routed to the handlers.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_CAPTURECHANGED = 0x0215;

// Mouse messages carry the client point as two signed 16-bit halves of lParam.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    return (LPARAM)(DWORD)(((DWORD)(WORD)lo) | ((DWORD)(WORD)hi << 16));
}
constexpr int GET_X_LPARAM(LPARAM lp) {
    return (int)(short)LOWORD((DWORD)lp);
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return (int)(short)HIWORD((DWORD)lp);
}

// An input or timer message on its way to a window, as PreTranslateMessage sees it.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    DWORD style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

class CWnd;

// Ends the mouse capture; the holder learns it through OnCaptureChanged.
QVP_API BOOL ReleaseCapture();

class QVP_API CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window if it still exists; a derived class's OnDestroy has already gone, so
    // a class that needs it destroys its window first.
    virtual ~CWnd();

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // NULL for a handle that names no live window.
    static CWnd* FromHandle(HWND h);

    // A window without WS_CHILD is top-level: its rectangle is in screen coordinates and it gets
    // a surface of its own. A child needs a live parent. The class name is accepted and unused.
    // FALSE when the window cannot be made or OnCreate answers -1.
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    CWnd* GetParent() const;
    UINT GetDlgCtrlID() const;
    DWORD GetStyle() const;
    void SetWindowText(LPCWSTR text);
    void GetWindowText(CString& text) const;

    void GetClientRect(LPRECT rc) const;
    // In screen coordinates.
    void GetWindowRect(LPRECT rc) const;
    // insertAfter NULL puts the window on top of its siblings, a sibling puts it just below
    // that sibling. The window is repainted whenever its rectangle changes.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Contents are not carried over, so the window repaints whatever repaint says.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rc, BOOL repaint = TRUE);
    // Returns whether the window itself was visible before.
    BOOL ShowWindow(int cmd);
    // Visible when the window and all its ancestors are.
    BOOL IsWindowVisible() const;

    void ClientToScreen(LPPOINT pt) const;
    void ClientToScreen(LPRECT rc) const;
    void ScreenToClient(LPPOINT pt) const;
    void ScreenToClient(LPRECT rc) const;

    // Queues a paint of the whole client area (or a part of it); erase asks for OnEraseBkgnd
    // before OnPaint.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rc, BOOL erase = TRUE);
    // Paints the window (and then its children) now if any of it is invalid.
    void UpdateWindow();
    // A DC on the window's visible area, until ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Returns the previous capture holder.
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Returns the previous focus window.
    CWnd* SetFocus();
    static CWnd* GetFocus();

    // Only window timers exist: proc must be NULL. Returns id, or 0 when refused (no window,
    // id 0 or a procedure). A period below 1 ms counts as 1 ms.
    UINT_PTR SetTimer(UINT_PTR id, UINT ms, void* proc);
    BOOL KillTimer(UINT_PTR id);

    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Called for every input and timer message for this window or a descendant, the
    // receiver's first, then its ancestors'; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* msg);

protected:
    // -1 aborts Create.
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    // The desktop asks a top-level window to close; the default destroys it.
    virtual void OnClose();
    // The default begins and ends a paint, validating the window.
    virtual void OnPaint();
    // The default fills the area to paint with white.
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnLButtonDown(UINT flags, CPoint pt);
    virtual void OnLButtonUp(UINT flags, CPoint pt);
    virtual void OnLButtonDblClk(UINT flags, CPoint pt);
    virtual void OnRButtonDown(UINT flags, CPoint pt);
    virtual void OnRButtonUp(UINT flags, CPoint pt);
    virtual void OnRButtonDblClk(UINT flags, CPoint pt);
    virtual void OnMouseMove(UINT flags, CPoint pt);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    virtual void OnSetFocus(CWnd* oldFocus);
    virtual void OnKillFocus(CWnd* newFocus);
    virtual void OnCaptureChanged(CWnd* newCapture);
    // A menu choice (TrackPopupMenu without TPM_RETURNCMD); TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

private:
    friend struct QVWndAccess;
};

// A DC on a window's visible client area.
class QVP_API CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

    HWND m_hWnd = nullptr;

private:
    std::shared_ptr<QVSurface> m_surface;
};

// Begins a paint inside OnPaint: the DC is clipped to the part to paint, and the window is
// validated (OnEraseBkgnd runs first when an erase was asked for).
class QVP_API CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;

    HWND m_hWnd = nullptr;
    PAINTSTRUCT m_ps{};

private:
    std::shared_ptr<QVSurface> m_surface;
};
