// Standard cursors and the application object that loads them.

#include "qvplatform/app.h"
#include "wnd_backend.h"

#include <cwchar>

// A cursor handle points at one of these entries; LoadCursor matches id, and name is what the
// backend is asked to show.
struct QVCursorObject {
    LPCWSTR id;
    const char* name;
};

static QVCursorObject g_cursors[] = {
    {IDC_ARROW, "arrow"}, {IDC_SIZEWE, "sizewe"}, {IDC_SIZENS, "sizens"}};
static HCURSOR g_current = &g_cursors[0];

// Only built-in cursors load: any module, a null id, or an id matching no entry gives NULL.
HCURSOR LoadCursor(HINSTANCE module, LPCWSTR id) {
    if (module || !id)
        return nullptr;
    for (QVCursorObject& c : g_cursors) {
        if (std::wcscmp(c.id, id) == 0)
            return &c;
    }
    return nullptr;
}

// NULL is shown as "none"; a handle not taken from g_cursors returns NULL and changes nothing.
HCURSOR SetCursor(HCURSOR cursor) {
    bool known = !cursor;
    for (QVCursorObject& c : g_cursors)
        known = known || cursor == &c;
    if (!known)
        return nullptr;
    HCURSOR previous = g_current;
    g_current = cursor;
    qvBackend().ShowCursor(cursor ? cursor->name : "none");
    return previous;
}

HCURSOR GetCursor() {
    return g_current;
}

static CWinApp*& CurrentApp() {
    static CWinApp* app = nullptr;
    return app;
}

CWinApp::CWinApp() {
    CurrentApp() = this;
}

CWinApp::~CWinApp() {
    if (CurrentApp() == this)
        CurrentApp() = nullptr;
}

BOOL CWinApp::PreTranslateMessage(MSG*) {
    return FALSE;
}

// With no live CWinApp, a default instance is registered so callers always get one.
CWinApp* AfxGetApp() {
    if (!CurrentApp()) {
        static CWinApp plain;
        CurrentApp() = &plain;
    }
    return CurrentApp();
}
