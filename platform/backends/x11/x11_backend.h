#pragma once

// The X11 backend: one X window per top-level window, presented from the layer's surfaces, and
// the event loop that feeds X input, timers and file drags to the window core. Popup menus,
// message boxes and file prompts are X windows of their own, drawn with the layer's drawing and
// run modally.

#include "qvplatform/oledrop.h"
#include "wnd_backend.h"
#include "x11_image.h"

class QVX11Panel;

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct QVX11Top {
    Window window = 0;
    QVX11Image image;
    RECT known{0, 0, 0, 0}; // the geometry the server last reported or was asked for
};

// A drag from another client, as XDND describes it.
struct QVX11Drag {
    Window source = 0;
    Window target = 0;
    bool offersUris = false;
    bool fetched = false;
    std::unique_ptr<COleDataObject> data; // the dropped files, once fetched
    bool entered = false;
    POINT last{0, 0};
    DROPEFFECT effect = DROPEFFECT_NONE;
};

class QVX11Backend : public QVBackend {
public:
    // NULL when there is no display to connect to.
    static std::unique_ptr<QVX11Backend> Open();
    ~QVX11Backend() override;

    ULONGLONG Now() override;
    std::shared_ptr<QVSurface> CreateTopLevel(HWND top, const RECT& screen) override;
    void MoveTopLevel(HWND top, QVSurface& surface, const RECT& screen) override;
    void ShowTopLevel(HWND top, bool visible) override;
    void DestroyTopLevel(HWND top) override;
    void SetTitle(HWND top, const CString& title) override;
    void Present(HWND top, const RECT& dirty) override;
    void ShowCursor(const char* name) override;
    UINT RunPopupMenu(const std::vector<QVMenuItemView>& items, POINT screen, HWND owner) override;
    int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) override;
    bool PromptForFile(HWND owner, const CString& title, bool forSaving, const CString& extension,
                       CString& path) override;

    // Until no top-level window is left or Quit.
    int Run();
    void Quit(int code);

private:
    QVX11Backend(Display* display);

    // One round of the loop: paints, then waits for X events or the next timer (never past
    // deadline), handles what came and fires the timers due.
    void Step(std::optional<ULONGLONG> deadline);
    void Handle(XEvent& ev);
    void FireTimers();
    void SyncGrab();
    // A modal loop: every event is offered to handler first (true: taken), input to other
    // windows is dropped, and the loop runs until done says so.
    void RunModal(const std::function<bool(XEvent&)>& handler, const std::function<bool()>& done);
    // A dialog of the backend's own (x11_dialog.cpp): centred over the owner's top-level window
    // or the screen, titled, closable from the desktop and kept above the owner.
    std::unique_ptr<QVX11Panel> OpenDialog(HWND ownerTop, int width, int height,
                                           const CString& title);
    // Shows the dialog and runs it until done: input gets its pointer and key events, close the
    // desktop's close request, neither once done. The focus then goes back to the owner.
    void RunDialog(QVX11Panel& panel, HWND ownerTop, const std::function<void(XEvent&)>& input,
                   const std::function<void()>& close, const std::function<bool()>& done);

    std::optional<HWND> TopOf(Window w) const;
    POINT ScreenPoint(HWND top, int x, int y) const;
    void Pointer(const XEvent& ev, HWND top);
    void Key(const XKeyEvent& ev, bool down);
    void Configure(HWND top, const XConfigureEvent& ev);
    void Focus(HWND top, bool in);

    // XDND, in x11_dnd.cpp.
    void DndMessage(HWND top, const XClientMessageEvent& ev);
    void DndPosition(const XClientMessageEvent& ev);
    void DndDrop(const XClientMessageEvent& ev);
    void DndLeave();
    void DndFetch(Time time);
    void DndReply(Atom type, long flags, DROPEFFECT effect);
    void DndSourceGone(Window w);

    Display* m_display;
    int m_screen;
    Visual* m_visual;
    int m_depth;
    bool m_shm;
    Colormap m_colormap;
    Window m_root;
    std::map<HWND, QVX11Top> m_tops;
    Cursor m_cursors[4]{}; // arrow, sizewe, sizens, none
    Cursor m_cursor = 0;
    Window m_grab = 0;
    HWND m_lostFocus = nullptr;
    bool m_modal = false;
    std::function<bool(XEvent&)> m_modalHandler;
    bool m_quit = false;
    int m_exitCode = 0;
    QVX11Drag m_drag;

    struct Atoms {
        Atom wmProtocols, wmDelete, netWmName, utf8String, wmTransientFor;
        Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished;
        Atom xdndSelection, xdndTypeList, xdndActionCopy, xdndActionMove, xdndActionLink;
        Atom uriList, dropProperty;
    } m_atoms{};
};
