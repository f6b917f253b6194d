#pragma once

// The reference host's desktop window: the control over its width, a one-line status strip at
// the bottom, the document's name in the title, the host's keyboard shortcuts, playback on a
// frame clock, and the question about unsaved edits when it is closed.

#include "App.h"
#include "Playback.h"

#include "qvplatform/app.h"
#include "qvplatform/wnd.h"

class CMainWindow : public CWnd {
public:
    static constexpr int STATUS_HEIGHT = 22;

    CMainWindow(CApp& app, CPlayback::Clock clock);
    ~CMainWindow() override;

    // The top-level window at rc (screen), showing the app's document.
    BOOL CreateTop(const CRect& rc);
    // A key down before the control sees it: true when it was one of the host's.
    bool OnShortcut(UINT vk, bool ctrl, bool shift);
    bool Playing() const { return m_playback.Playing(); }
    const std::string& StatusText() const { return m_status; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    // Closes only once unsaved edits are saved or let go.
    void OnClose() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    void TogglePlay();
    void StopPlay();
    // Title and status strip after anything changed.
    void ShowState();
    CRect StatusRect() const;

    CApp& m_app;
    CPlayback m_playback;
    std::string m_status;
    CFont m_font;
};

// Gives the main window the keys before the control's rows, which take every key they get.
class CShortcutApp : public CWinApp {
public:
    CMainWindow* m_pMainWnd = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override;
};
