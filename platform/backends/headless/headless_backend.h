#pragma once

// The headless backend: a clock that moves only when the driver says, surfaces in memory,
// and popup menus, message boxes and file prompts answered by script.

#include "qvplatform/headless.h"
#include "wnd_backend.h"

#include <deque>
#include <optional>

class QVHeadlessBackend : public QVBackend {
public:
    ULONGLONG Now() override { return clock; }
    std::shared_ptr<QVSurface> CreateTopLevel(HWND top, const RECT& screen) override;
    void MoveTopLevel(HWND top, QVSurface& surface, const RECT& screen) override;
    void ShowTopLevel(HWND, bool) override {}
    void DestroyTopLevel(HWND) override {}
    void SetTitle(HWND, const CString&) override {}
    // Tests read the surface itself.
    void Present(HWND, const RECT&) override {}
    void ShowCursor(const char* name) override { cursor = name; }
    UINT RunPopupMenu(const std::vector<QVMenuItemView>& items, POINT screen, HWND owner) override;
    int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) override;
    bool PromptForFile(HWND owner, const CString& title, bool forSaving, const CString& extension,
                       CString& path) override;

    void Reset();

    ULONGLONG clock = 0;
    const char* cursor = "arrow";
    std::optional<UINT> menuAnswer;
    std::function<void(const std::vector<qvheadless::MenuEntry>&)> onMenu;
    int menuCount = 0;
    std::vector<qvheadless::MenuEntry> lastMenu;
    std::function<void(const qvheadless::MessageBoxRecord&)> onMessageBox;
    std::vector<qvheadless::MessageBoxRecord> messageBoxes;
    std::deque<int> messageBoxAnswers;
    std::vector<qvheadless::FilePromptRecord> filePrompts;
    std::deque<CString> filePromptAnswers;
};

QVHeadlessBackend& qvHeadlessBackend();
