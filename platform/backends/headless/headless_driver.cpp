// The driver API of the headless backend.

#include "headless_backend.h"
#include "oledrop_internal.h"
#include "wnd_core.h"

namespace qvheadless {

namespace {

// The driver owns the host window, and it holds the drag's data object from DragEnter until Drop
// or DragLeave.
struct DriverState {
    std::unique_ptr<CWnd> host;
    std::unique_ptr<COleDataObject> drag;
};

DriverState& Driver() {
    // Never destroyed, like the window system it drives.
    static DriverState* state = new DriverState;
    return *state;
}

// The MK_ flags carry both the buttons and the modifiers, so moves and drags set the held buttons
// as well as Ctrl and Shift.
void SetKeys(UINT keys) {
    qvSetButtons(keys & MK_LBUTTON, keys & MK_RBUTTON);
    qvSetModifiers(keys & MK_CONTROL, keys & MK_SHIFT);
}

// Button presses and releases set only the modifiers, and the button state is left to
// qvInputButton.
void SetModifiers(UINT mods) {
    qvSetModifiers(mods & MK_CONTROL, mods & MK_SHIFT);
}

QVSurface* HostSurface() {
    CWnd* host = Driver().host.get();
    QVWindowObject* o = host ? qvWindow(host->m_hWnd) : nullptr;
    return o ? o->surface.get() : nullptr;
}

} // namespace

// The host is released before the remaining top-level windows are destroyed, and those are walked
// over a copy, so the loop does not depend on the list that destroying a window may change.
void Reset() {
    auto& driver = Driver();
    auto& ws = qvWindows();
    driver.host.reset();
    for (HWND top : std::vector<HWND>(ws.topLevels))
        qvDestroyWindow(top);
    driver.drag.reset();
    ws.timers.clear();
    ws.capture = nullptr;
    ws.focus = nullptr;
    ws.pointer = POINT{0, 0};
    qvSetButtons(false, false);
    qvSetModifiers(false, false);
    ws.keysDown.clear();
    qvForgetClick();
    ws.dirty.clear();
    qvHeadlessBackend().Reset();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// Any earlier host is dropped first, so there is at most one host, and when creation fails the
// result is null and no host is left.
CWnd* CreateHost(int width, int height) {
    auto& driver = Driver();
    driver.host.reset();
    auto host = std::make_unique<CWnd>();
    if (!host->Create(nullptr, L"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr,
                      0))
        return nullptr;
    driver.host = std::move(host);
    return driver.host.get();
}

CWnd* Host() {
    return Driver().host.get();
}

void SetPointer(int x, int y) {
    qvWindows().pointer = POINT{x, y};
}

void MouseMove(int x, int y, UINT keys) {
    SetKeys(keys);
    qvInputMove(POINT{x, y});
}

void MouseDown(Button button, int x, int y, UINT mods) {
    SetModifiers(mods);
    qvInputButton(button == Button::Right, true, POINT{x, y});
}

void MouseUp(Button button, int x, int y, UINT mods) {
    SetModifiers(mods);
    qvInputButton(button == Button::Right, false, POINT{x, y});
}

void Click(Button button, int x, int y, UINT mods) {
    MouseDown(button, x, y, mods);
    MouseUp(button, x, y, mods);
}

// The earlier click is forgotten first, so the first click of the pair cannot pair with a click
// made before the call. Both clicks happen at the same clock time.
void DoubleClick(Button button, int x, int y, UINT mods) {
    ForgetClick();
    Click(button, x, y, mods);
    Click(button, x, y, mods);
}

void ForgetClick() {
    qvForgetClick();
}

void KeyPress(UINT vk, UINT mods) {
    SetModifiers(mods);
    qvInputKey(vk, true);
    qvInputKey(vk, false);
}

ULONGLONG Now() {
    return qvHeadlessBackend().clock;
}

// Timers fire in due order, with the clock set to each due time first. From 100, Advance(50) with
// timers due at 120 and 160 fires the one at 120, stops because 160 is past 150, and leaves the
// clock at 150. A timer that a handler adds and that falls due by the target also fires.
void Advance(ULONGLONG ms) {
    auto& backend = qvHeadlessBackend();
    ULONGLONG target = backend.clock + ms;
    for (auto due = qvNextTimerDue(); due && *due <= target; due = qvNextTimerDue()) {
        // The max keeps an overdue timer from moving the clock back.
        backend.clock = std::max(backend.clock, *due);
        qvProcessPaints();
        qvFireNextTimer(backend.clock);
    }
    // A handler may have advanced the clock itself (a menu loop inside it): never go back.
    backend.clock = std::max(backend.clock, target);
}

void ProcessPending() {
    qvProcessPaints();
}

// Returns CLR_INVALID when there is no host surface or the point lies outside it.
COLORREF Pixel(int x, int y) {
    QVSurface* s = HostSurface();
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height)
        return CLR_INVALID;
    return s->Row(y)[x];
}

// Returns FALSE when there is no host surface or it is empty. The bitmap is deleted whether or not
// it was saved.
BOOL Snapshot(const CString& path) {
    QVSurface* s = HostSurface();
    if (!s || s->width == 0 || s->height == 0)
        return FALSE;
    HBITMAP bitmap = qvCreateBitmapFromPixels(s->width, s->height, s->pixels.data());
    BOOL saved = bitmap ? qvSavePng(bitmap, path) : FALSE;
    DeleteObject((HGDIOBJ)bitmap);
    return saved;
}

const char* CursorName() {
    return qvHeadlessBackend().cursor;
}

void ChooseNextMenu(UINT id) {
    qvHeadlessBackend().menuAnswer = id;
}

void DismissNextMenu() {
    qvHeadlessBackend().menuAnswer = 0u;
}

void OnMenuOpen(std::function<void(const std::vector<MenuEntry>&)> fn) {
    qvHeadlessBackend().onMenu = std::move(fn);
}

int MenuOpenCount() {
    return qvHeadlessBackend().menuCount;
}

std::vector<MenuEntry> LastMenu() {
    return qvHeadlessBackend().lastMenu;
}

void OnMessageBox(std::function<void(const MessageBoxRecord&)> fn) {
    qvHeadlessBackend().onMessageBox = std::move(fn);
}

std::vector<MessageBoxRecord> MessageBoxes() {
    return qvHeadlessBackend().messageBoxes;
}

void Close(HWND top) {
    qvCloseWindow(top);
}

void AnswerNextMessageBox(int answer) {
    qvHeadlessBackend().messageBoxAnswers.push_back(answer);
}

void AnswerNextFilePrompt(const CString& path) {
    qvHeadlessBackend().filePromptAnswers.push_back(path);
}

std::vector<FilePromptRecord> FilePrompts() {
    return qvHeadlessBackend().filePrompts;
}

// The data object stays with the driver for the later DragOver and Drop calls, and a second
// DragEnter replaces it without a DragLeave.
DROPEFFECT DragEnter(int x, int y, UINT keys, const std::vector<CString>& files) {
    SetKeys(keys);
    SetPointer(x, y);
    auto data = std::make_unique<COleDataObject>();
    data->SetFiles(files);
    DROPEFFECT effect = qvDragEnter(POINT{x, y}, keys, data.get());
    Driver().drag = std::move(data);
    return effect;
}

DROPEFFECT DragOver(int x, int y, UINT keys) {
    COleDataObject* data = Driver().drag.get();
    if (!data)
        return DROPEFFECT_NONE;
    SetKeys(keys);
    SetPointer(x, y);
    return qvDragOver(POINT{x, y}, keys, data);
}

void DragLeave() {
    if (!Driver().drag)
        return;
    qvDragLeave();
    Driver().drag.reset();
}

// The data is moved out first, so the drag is over whether or not the drop is taken, and the
// object lives until qvDrop returns.
BOOL Drop(int x, int y, UINT keys) {
    auto data = std::move(Driver().drag);
    if (!data)
        return FALSE;
    SetKeys(keys);
    SetPointer(x, y);
    return qvDrop(POINT{x, y}, keys, data.get());
}

} // namespace qvheadless
