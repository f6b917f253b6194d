/*
 * Hosts CApp in a top-level window with a status strip along its bottom. The window creates the
 * timeline control over the client area above the strip, passes size changes on to the app's
 * layout, and paints the strip with the text that ShowState prepares, also setting the title.
 * Playback runs on a window timer; each tick advances the CPlayback, and a failed tick stops it. A
 * resize, a close or any shortcut other than Space stops playback first. CShortcutApp routes
 * key-downs aimed at the main window or its descendants to OnShortcut while no mouse button is
 * held. The callbacks installed in OnCreate point back into the window, so OnDestroy clears them
 * before the control goes.
 */
#include "MainWindow.h"

#include <algorithm>
#include <cstdio>

namespace {

// About 33 frames a second: smooth enough for a play line, light on a busy machine.
constexpr UINT FRAME_MS = 30;
constexpr UINT_PTR PLAY_TIMER = 1;
constexpr COLORREF STATUS_BACK = RGB(236, 236, 236);
constexpr COLORREF STATUS_TEXT = RGB(32, 32, 32);
constexpr COLORREF STATUS_LINE = RGB(170, 170, 170);

// GetKeyState sets the sign bit while the key is down.
bool Held(int vk) {
    return GetKeyState(vk) < 0;
}

} // namespace

CMainWindow::CMainWindow(CApp& app, CPlayback::Clock clock)
    : m_app(app), m_playback(std::move(clock)) {}

CMainWindow::~CMainWindow() {
    // Destroying here runs OnDestroy while the members are still alive.
    DestroyWindow();
}

BOOL CMainWindow::CreateTop(const CRect& rc) {
    const std::string title = m_app.Title();
    return Create(nullptr, CString::FromUtf8(title), WS_OVERLAPPED | WS_VISIBLE, rc, nullptr, 0);
}

int CMainWindow::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    m_font.CreatePointFont(90, L"Arial");
    CRect client;
    GetClientRect(&client);
    // The control gets the client area minus the strip, clamped at zero height for a tiny window.
    CRect area(0, 0, client.Width(), std::max(0, client.Height() - STATUS_HEIGHT));
    m_app.CreateFrame(this, area);
    m_app.Layout(area);
    CTimelineController& c = m_app.Controller();
    // The callbacks are installed once the control exists; the first ShowState fills in the title
    // and status.
    c.onChanged = [this] { ShowState(); };
    m_app.onLayout = [this] { Invalidate(FALSE); };
    ShowState();
    return 0;
}

void CMainWindow::OnDestroy() {
    // Playback stops while the control still exists, and the callbacks that capture this are
    // cleared before the control is destroyed.
    StopPlay();
    m_app.Controller().onChanged = nullptr;
    m_app.onLayout = nullptr;
    m_app.DestroyFrame();
    CWnd::OnDestroy();
}

void CMainWindow::OnClose() {
    // Stopped before the modal question, so no tick arrives while it is open.
    StopPlay();
    const bool close = m_app.ConfirmDiscard();
    // A window that stays shows what the question led to (a save, a refusal).
    if (!close) {
        ShowState();
        return;
    }
    CWnd::OnClose();
}

void CMainWindow::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // Sizes that arrive before the control exists are ignored.
    if (!m_app.Frame())
        return;
    StopPlay();
    m_app.Layout(CRect(0, 0, cx, std::max(0, cy - STATUS_HEIGHT)));
    Invalidate(FALSE);
}

CRect CMainWindow::StatusRect() const {
    CRect client;
    GetClientRect(&client);
    return CRect(0, std::max(0, (int)client.bottom - STATUS_HEIGHT), client.right, client.bottom);
}

BOOL CMainWindow::OnEraseBkgnd(CDC*) {
    // The background is never erased; OnPaint fills the client area itself.
    return TRUE;
}

void CMainWindow::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const CRect strip = StatusRect();
    // Below the rows when the wave row does not stretch.
    dc.FillSolidRect(0, 0, client.Width(), strip.top, STATUS_BACK);
    dc.FillSolidRect(&strip, STATUS_BACK);
    dc.FillSolidRect(strip.left, strip.top, strip.Width(), 1, STATUS_LINE);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(STATUS_TEXT);
    const CString text = CString::FromUtf8(m_status);
    const CSize size = dc.GetTextExtent(text);
    // The text sits 8 pixels in, centred vertically in the strip below its one-pixel line.
    dc.TextOut(8, strip.top + 1 + (strip.Height() - 1 - size.cy) / 2, text);
    dc.SelectObject(old);
}

void CMainWindow::ShowState() {
    const std::string title = m_app.Title();
    SetWindowText(CString::FromUtf8(title));
    // While playing, the status shows the play position instead of the app's status.
    if (m_playback.Playing()) {
        char text[64];
        std::snprintf(text, sizeof text, "Playing %.1f s    Space stops",
                      m_playback.PositionMs() / 1000.0);
        m_status = text;
    } else {
        m_status = m_app.Status();
    }
    const CRect strip = StatusRect();
    InvalidateRect(&strip, FALSE);
}

bool CMainWindow::OnShortcut(UINT vk, bool ctrl, bool shift) {
    // Space toggles playback with or without Shift, but not with Ctrl.
    if (vk == VK_SPACE && !ctrl) {
        TogglePlay();
        return true;
    }
    // Any other key ends playback first: edits and zooms show on the rows as they are.
    if (m_playback.Playing()) {
        StopPlay();
        ShowState();
    }
    // False lets the key continue to normal dispatch.
    if (!m_app.OnKey(vk, ctrl, shift))
        return false;
    ShowState();
    return true;
}

void CMainWindow::TogglePlay() {
    CQVTMFrame* frame = m_app.Frame();
    if (!frame)
        return;
    if (m_playback.Playing()) {
        StopPlay();
    } else if (m_playback.Start(*frame, m_app.Clip(), m_app.CaretMs())) {
        SetTimer(PLAY_TIMER, FRAME_MS, nullptr);
    }
    ShowState();
}

void CMainWindow::StopPlay() {
    KillTimer(PLAY_TIMER);
    if (CQVTMFrame* frame = m_app.Frame())
        m_playback.Stop(*frame);
}

void CMainWindow::OnTimer(UINT_PTR id) {
    if (id != PLAY_TIMER)
        return CWnd::OnTimer(id);
    CQVTMFrame* frame = m_app.Frame();
    if (!frame || !m_playback.Tick(*frame))
        StopPlay();
    ShowState();
}

BOOL CShortcutApp::PreTranslateMessage(MSG* msg) {
    // Only key-downs, and only while the main window exists.
    if (msg->message != WM_KEYDOWN || !m_pMainWnd || !m_pMainWnd->GetSafeHwnd())
        return FALSE;
    // Keys belong to the control while a button is down, as its rows ignore them then too.
    if (Held(VK_LBUTTON) || Held(VK_RBUTTON))
        return FALSE;
    CWnd* w = CWnd::FromHandle(msg->hwnd);
    // Walking up the parents keeps only keys aimed at the main window or one of its descendants.
    while (w && w != m_pMainWnd)
        w = w->GetParent();
    if (!w)
        return FALSE;
    return m_pMainWnd->OnShortcut((UINT)msg->wParam, Held(VK_CONTROL), Held(VK_SHIFT)) ? TRUE
                                                                                       : FALSE;
}
