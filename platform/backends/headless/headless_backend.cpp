// The headless backend.

#include "headless_backend.h"
#include "wnd_core.h"

#include <algorithm>

// The first call creates the backend and every later call returns that same one, so the driver
// functions and the window core share one clock, one set of scripted answers and one set of
// records.
QVHeadlessBackend& qvHeadlessBackend() {
    // Never destroyed: windows may still be torn down during static destruction.
    static QVHeadlessBackend* backend = new QVHeadlessBackend;
    return *backend;
}

// No native window is made and the handle is not kept: the surface is sized to the screen
// rectangle, so a rectangle of 200 by 100 gives a 200 by 100 surface.
std::shared_ptr<QVSurface> QVHeadlessBackend::CreateTopLevel(HWND, const RECT& screen) {
    auto surface = std::make_shared<QVSurface>();
    surface->Resize(screen.right - screen.left, screen.bottom - screen.top);
    return surface;
}

// A move that keeps the width and height leaves the surface as it is, and only a change of size
// resizes it.
void QVHeadlessBackend::MoveTopLevel(HWND, QVSurface& surface, const RECT& screen) {
    if (surface.width != screen.right - screen.left || surface.height != screen.bottom - screen.top)
        surface.Resize(screen.right - screen.left, screen.bottom - screen.top);
}

// Copies the menu into driver entries, recursing into submenus, so an item with a two-item submenu
// becomes an entry whose submenu holds two entries.
static std::vector<qvheadless::MenuEntry> Entries(const std::vector<QVMenuItemView>& items) {
    std::vector<qvheadless::MenuEntry> entries;
    for (const QVMenuItemView& item : items) {
        qvheadless::MenuEntry e;
        e.label = item.label;
        e.id = item.id;
        e.separator = item.separator;
        e.enabled = item.enabled;
        e.checked = item.checked;
        e.submenu = Entries(item.submenu);
        entries.push_back(std::move(e));
    }
    return entries;
}

UINT QVHeadlessBackend::RunPopupMenu(const std::vector<QVMenuItemView>& items, POINT, HWND) {
    ++menuCount;
    lastMenu = Entries(items);
    // The loop idles once as it opens, as a real one would.
    qvProcessPaints();
    // The hook is copied before the call, so a hook that installs another hook through the driver
    // does not destroy the function that is running.
    if (onMenu) {
        auto hook = onMenu;
        hook(lastMenu);
    }
    // An answer serves one menu only: it is cleared here, so the next menu returns 0, the
    // dismissed result, unless a new answer is chosen.
    UINT answer = menuAnswer.value_or(0);
    menuAnswer.reset();
    return answer;
}

int QVHeadlessBackend::ShowMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT type) {
    qvheadless::MessageBoxRecord record{text, caption, type};
    messageBoxes.push_back(record);
    if (onMessageBox) {
        auto hook = onMessageBox;
        hook(record);
    }
    std::vector<int> buttons;
    // The low four bits pick the buttons, so MB_YESNO combined with an icon flag still gives Yes
    // and No, and any type not listed here, MB_OK included, gives OK alone.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        buttons = {IDOK, IDCANCEL};
        break;
    case MB_YESNOCANCEL:
        buttons = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        buttons = {IDYES, IDNO};
        break;
    default:
        buttons = {IDOK};
        break;
    }
    // With no queued answer the first button is returned, for example IDYES for MB_YESNOCANCEL.
    if (messageBoxAnswers.empty())
        return buttons.front();
    int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    // A queued answer is used up even when the box lacks that button, and the first button is
    // returned instead: IDYES queued for MB_OKCANCEL gives IDOK.
    return std::find(buttons.begin(), buttons.end(), answer) != buttons.end() ? answer
                                                                              : buttons.front();
}

bool QVHeadlessBackend::PromptForFile(HWND, const CString& title, bool forSaving,
                                      const CString& extension, CString& path) {
    filePrompts.push_back(qvheadless::FilePromptRecord{title, forSaving, extension, path});
    // The loop idles once as it opens, as a real one would.
    qvProcessPaints();
    // An empty queue or an empty queued path both count as a cancelled prompt, and path keeps the
    // value the caller passed in.
    if (filePromptAnswers.empty())
        return false;
    CString answer = filePromptAnswers.front();
    filePromptAnswers.pop_front();
    if (answer.IsEmpty())
        return false;
    path = answer;
    return true;
}

// The cursor field is not reset here.
void QVHeadlessBackend::Reset() {
    clock = 0;
    menuAnswer.reset();
    onMenu = nullptr;
    menuCount = 0;
    lastMenu.clear();
    onMessageBox = nullptr;
    messageBoxes.clear();
    messageBoxAnswers.clear();
    filePrompts.clear();
    filePromptAnswers.clear();
}
