#pragma once

// Driver of the headless backend: a virtual clock, injected input, pixel read-back and scripted
// popup menus, message boxes, file prompts and file drags. Coordinates are screen pixels; the host
// window sits at (0, 0), so they are also its client pixels. Mouse and key calls take MK_ flags;
// MK_CONTROL and MK_SHIFT set the modifiers GetKeyState reports from then on.

#include "cstring.h"
#include "oledrop.h"
#include "types.h"

#include <functional>
#include <vector>

class CWnd;

namespace qvheadless {

// Back to the start: every window destroyed, no timers, clock 0, nothing held, pointer at
// (0, 0), arrow cursor, no menu, message box or file prompt recorded or scripted, no drag.
QVP_API void Reset();

// A visible top-level window of width x height at screen (0, 0), owned by the layer until the
// next Reset; the window a host puts its children in. Pixel and Snapshot read its surface.
QVP_API CWnd* CreateHost(int width, int height);
QVP_API CWnd* Host();

enum class Button { Left, Right };

// Moves the pointer without any message.
QVP_API void SetPointer(int x, int y);
// Moves the pointer with exactly the buttons of keys held (no press or release is sent).
QVP_API void MouseMove(int x, int y, UINT keys = 0);
// The pointer moves to (x, y) first when it is elsewhere.
QVP_API void MouseDown(Button button, int x, int y, UINT mods = 0);
QVP_API void MouseUp(Button button, int x, int y, UINT mods = 0);
QVP_API void Click(Button button, int x, int y, UINT mods = 0);
// Two clicks at the same instant: press, release, double click, release.
QVP_API void DoubleClick(Button button, int x, int y, UINT mods = 0);
// The next press never pairs with an earlier one into a double click.
QVP_API void ForgetClick();
// Key down and up to the focus window.
QVP_API void KeyPress(UINT vk, UINT mods = 0);
// The desktop's close button on a top-level window: it gets WM_CLOSE.
QVP_API void Close(HWND top);

QVP_API ULONGLONG Now();
// Moves the clock; each due timer fires at its due time, in time order (ties in the order the
// timers were set), with pending paints run before each.
QVP_API void Advance(ULONGLONG ms);
// Runs pending paints, as an idle message loop would.
QVP_API void ProcessPending();

// A pixel of the host surface; CLR_INVALID outside it or without a host.
QVP_API COLORREF Pixel(int x, int y);
QVP_API BOOL Snapshot(const CString& path);

// "arrow", "sizewe", "sizens", or "none" while the cursor is hidden.
QVP_API const char* CursorName();

struct MenuEntry {
    CString label;
    UINT id = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuEntry> submenu;
};

// What the next popup menu answers (consumed when one opens; the default is dismiss). A
// command that is not an enabled entry of the menu dismisses it.
QVP_API void ChooseNextMenu(UINT id);
QVP_API void DismissNextMenu();
// Called while a popup menu is open, before it answers: it may advance the clock, process
// paints or choose. Cleared by Reset.
QVP_API void OnMenuOpen(std::function<void(const std::vector<MenuEntry>&)> fn);
QVP_API int MenuOpenCount();
QVP_API std::vector<MenuEntry> LastMenu();

struct MessageBoxRecord {
    CString text;
    CString caption;
    UINT type = 0;
};
// Called when a message box is shown. Cleared by Reset.
QVP_API void OnMessageBox(std::function<void(const MessageBoxRecord&)> fn);
QVP_API std::vector<MessageBoxRecord> MessageBoxes();
// Queues the answer of a coming message box (IDYES, IDNO ...); boxes take the queued answers in
// order. Without one, or when it is not one of the box's buttons, a box answers its first button.
QVP_API void AnswerNextMessageBox(int answer);

struct FilePromptRecord {
    CString title;
    bool forSaving = false;
    CString extension;
    CString start; // the path the prompt started from
};
// Queues the answer of a coming file prompt: a path accepts it, an empty string cancels it.
// Prompts take the queued answers in order; without one, a prompt is cancelled.
QVP_API void AnswerNextFilePrompt(const CString& path);
QVP_API std::vector<FilePromptRecord> FilePrompts();

// A file drag through the drop target of the window under the point (the target of the nearest
// ancestor that has one). keys holds MK_ flags, which also set the buttons and modifiers held.
// Moving onto another target leaves the old one and enters the new. A drop asks the target for
// the effect at the drop point first; a target answering DROPEFFECT_NONE gets OnDragLeave
// instead of OnDrop.
QVP_API DROPEFFECT DragEnter(int x, int y, UINT keys, const std::vector<CString>& files);
// DROPEFFECT_NONE without a drag in progress.
QVP_API DROPEFFECT DragOver(int x, int y, UINT keys);
QVP_API void DragLeave();
// The target's answer; FALSE without a drag in progress or target.
QVP_API BOOL Drop(int x, int y, UINT keys);

} // namespace qvheadless
