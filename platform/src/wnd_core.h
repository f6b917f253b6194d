#pragma once

// The window core shared by the window, paint, input and timer code and by the backends.
// Handles are numbers looked up in a table, so a stale handle finds nothing instead of
// freed memory; the CWnd behind a handle is looked up again after every handler call, since
// any handler may destroy windows.

#include "gdi_internal.h"
#include "qvplatform/wnd.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct QVWindowObject {
    HWND handle = nullptr;
    CWnd* wnd = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children; // bottom to top
    CRect rect;                 // in the parent's client coordinates; screen for a top-level
    DWORD style = 0;
    UINT id = 0;
    CString text;
    CRect invalid; // client coordinates; empty when valid
    bool erase = false;
    bool paintBegun = false;
    bool destroying = false;
    std::shared_ptr<QVSurface> surface; // top-level only
};

struct QVTimer {
    HWND hwnd;
    UINT_PTR id;
    ULONGLONG period;
    ULONGLONG due;
    ULONGLONG order; // ties fire in the order the timers were set
};

struct QVPress {
    HWND hwnd = nullptr;
    int button = 0;
    ULONGLONG time = 0;
    POINT pt{0, 0};
};

struct QVWindowSystem {
    std::map<HWND, std::unique_ptr<QVWindowObject>> windows;
    std::vector<HWND> topLevels; // bottom to top
    uintptr_t nextHandle = 1;
    HWND capture = nullptr;
    HWND focus = nullptr;
    POINT pointer{0, 0};
    bool buttons[2] = {false, false}; // left, right
    bool ctrl = false;
    bool shift = false;
    std::vector<UINT> keysDown;
    std::optional<QVPress> lastPress;
    std::vector<QVTimer> timers;
    ULONGLONG timerOrder = 0;
    std::map<HWND, CRect> dirty; // per top-level, surface coordinates, not yet presented
    std::vector<std::unique_ptr<CClientDC>> windowDCs;
};

QVWindowSystem& qvWindows();

// Calls the protected handlers of CWnd for the core.
struct QVWndAccess {
    static int Create(CWnd* w, LPCREATESTRUCT cs) { return w->OnCreate(cs); }
    static void Destroy(CWnd* w) { w->OnDestroy(); }
    static void Paint(CWnd* w) { w->OnPaint(); }
    static BOOL EraseBkgnd(CWnd* w, CDC* dc) { return w->OnEraseBkgnd(dc); }
    static void Size(CWnd* w, int cx, int cy) { w->OnSize(SIZE_RESTORED, cx, cy); }
    static void SetFocus(CWnd* w, CWnd* old) { w->OnSetFocus(old); }
    static void KillFocus(CWnd* w, CWnd* next) { w->OnKillFocus(next); }
    static void CaptureChanged(CWnd* w, CWnd* next) { w->OnCaptureChanged(next); }
    // Input, timer, command and close messages.
    static void Send(CWnd* w, const MSG& msg);
};

// NULL unless h names a live window.
QVWindowObject* qvWindow(HWND h);
// The object of a live window, NULL when there is none (or it is being deleted).
CWnd* qvWnd(HWND h);
bool qvIsVisible(HWND h);
HWND qvTopLevelOf(HWND h);
// Client origin in screen and in top-level surface coordinates.
POINT qvScreenOrigin(HWND h);
POINT qvSurfaceOrigin(HWND h);
// The part of the top-level surface the window may draw on; empty when it is not visible.
CRect qvVisibleClip(HWND h);
void qvDestroyWindow(HWND h);
// The desktop asks a top-level window to close.
void qvCloseWindow(HWND top);

// rect in client coordinates, clipped to the client area.
void qvInvalidate(HWND h, const RECT& rect, bool erase);
// Paints every invalid visible window, parents before children, then presents.
void qvProcessPaints();
// Something was drawn outside a paint; presented with the next paints.
void qvNoteDrawn(HWND top, const RECT& surfaceRect);

// Input from a backend. Coordinates are screen pixels.
void qvInputMove(POINT screen);
void qvInputButton(int button, bool down, POINT screen); // 0 left, 1 right
void qvInputKey(UINT vk, bool down);
void qvSetButtons(bool left, bool right);
void qvSetModifiers(bool ctrl, bool shift);
void qvForgetClick();
UINT qvKeyFlags();
// The deepest visible window under a screen point, NULL when none.
HWND qvWindowAt(POINT screen);
// PreTranslateMessage of the receiver and its ancestors, then the handler.
void qvDispatch(const MSG& msg);

std::optional<ULONGLONG> qvNextTimerDue();
// Fires the earliest timer due at or before now; false when none is due.
bool qvFireNextTimer(ULONGLONG now);
void qvKillTimers(HWND h);

// Part of destroying a window: forget its drop target.
void qvDropWindowDestroyed(HWND h);
