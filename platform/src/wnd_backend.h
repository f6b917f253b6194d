#pragma once

// What a backend supplies to the window core. The core owns the window tree, message routing,
// invalidation and painting, capture, focus, timers and double clicks; a backend owns the clock,
// the top-level surfaces and their presentation, the cursor shown, the popup menu's modal loop,
// message boxes, file prompts and the event loop, which feeds input through the entry points of
// wnd_core.h.

#include "gdi_internal.h"
#include "qvplatform/cstring.h"
#include "qvplatform/types.h"

#include <memory>
#include <vector>

struct QVMenuItemView {
    CString label;
    UINT id = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<QVMenuItemView> submenu;
};

class QVBackend {
public:
    virtual ~QVBackend() = default;

    // Milliseconds; never goes back.
    virtual ULONGLONG Now() = 0;

    // The surface of a new top-level window covering the screen rectangle.
    virtual std::shared_ptr<QVSurface> CreateTopLevel(HWND top, const RECT& screen) = 0;
    // The window moved or changed size; the backend resizes the surface (contents undefined).
    virtual void MoveTopLevel(HWND top, QVSurface& surface, const RECT& screen) = 0;
    virtual void ShowTopLevel(HWND top, bool visible) = 0;
    virtual void DestroyTopLevel(HWND top) = 0;
    virtual void SetTitle(HWND top, const CString& title) = 0;
    // Shows what was drawn into the rectangle of the surface.
    virtual void Present(HWND top, const RECT& dirty) = 0;

    // name: "arrow", "sizewe", "sizens", or "none".
    virtual void ShowCursor(const char* name) = 0;
    // Runs a popup menu modally at a screen point; returns the command chosen or 0.
    virtual UINT RunPopupMenu(const std::vector<QVMenuItemView>& items, POINT screen,
                              HWND owner) = 0;
    // Returns the button chosen.
    virtual int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) = 0;
    // Asks for a path, starting from path (see PromptForFile); false when cancelled.
    virtual bool PromptForFile(HWND owner, const CString& title, bool forSaving,
                               const CString& extension, CString& path) = 0;
};

// The backend in use.
QVBackend& qvBackend();
