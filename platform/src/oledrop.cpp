// Drop targets, data objects with file lists, and the drag as the core routes it.

#include "oledrop_internal.h"
#include "wnd_core.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace {

// globals maps issued HGLOBAL values to copied file lists; they count up from 1, so null is never
// issued. targets maps each window to its registered drop target.
struct DropState {
    std::map<HGLOBAL, std::vector<CString>> globals;
    uintptr_t nextGlobal = 1;
    std::map<HWND, COleDropTarget*> targets;
    HWND entered = nullptr; // window whose target the drag is over
};

DropState& State() {
    // Never destroyed, so targets outliving static destruction still find it.
    static DropState* state = new DropState;
    return *state;
}

// Null for handles never issued or already freed, which the lock, unlock and query calls treat as
// invalid.
const std::vector<CString>* Files(HGLOBAL h) {
    auto& globals = State().globals;
    auto it = globals.find(h);
    return it == globals.end() ? nullptr : &it->second;
}

COleDropTarget* TargetOf(HWND h) {
    auto& targets = State().targets;
    auto it = targets.find(h);
    // A target whose window is no longer live counts as absent.
    return it == targets.end() || !qvWnd(h) ? nullptr : it->second;
}

HWND TargetWindowAt(POINT screen) {
    // Walks from the window under the point up through its parents, so a child without a target
    // hands the drag to its nearest registered ancestor.
    for (QVWindowObject* o = qvWindow(qvWindowAt(screen)); o; o = qvWindow(o->parent)) {
        if (TargetOf(o->handle))
            return o->handle;
    }
    return nullptr;
}

CPoint ClientPoint(HWND h, POINT screen) {
    POINT origin = qvScreenOrigin(h);
    return CPoint(screen.x - origin.x, screen.y - origin.y);
}

void LeaveEntered() {
    HWND h = State().entered;
    // Entered is cleared before the callback, so the state is already consistent if the handler
    // acts on drops.
    State().entered = nullptr;
    if (COleDropTarget* target = TargetOf(h))
        target->OnDragLeave(qvWnd(h));
}

DROPEFFECT Enter(HWND h, POINT screen, DWORD keys, COleDataObject* data) {
    State().entered = h;
    // Callers pass only windows found by TargetWindowAt, so the target exists here.
    return TargetOf(h)->OnDragEnter(qvWnd(h), data, keys, ClientPoint(h, screen));
}

} // namespace

LPVOID GlobalLock(HGLOBAL h) {
    // The returned pointer is the handle itself; the list is read through DragQueryFileW, not
    // through memory.
    return Files(h) ? (LPVOID)h : nullptr;
}

BOOL GlobalUnlock(HGLOBAL h) {
    return Files(h) ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    // As in Win32, success returns null and an unknown handle is returned back.
    return State().globals.erase(h) ? nullptr : h;
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buf, UINT size) {
    const std::vector<CString>* files = Files(reinterpret_cast<HGLOBAL>(drop));
    if (!files)
        return 0;
    // An all-ones index asks for the number of files.
    if (index == 0xFFFFFFFF)
        return (UINT)files->size();
    if (index >= files->size())
        return 0;
    const CString& path = (*files)[index];
    UINT length = (UINT)path.GetLength();
    // A null buffer asks for the length, without the terminator.
    if (!buf)
        return length;
    if (size == 0)
        return 0;
    // Example: a 12-character path with size 5 copies four characters plus a terminator and
    // returns 4.
    UINT n = std::min(length, size - 1);
    std::wmemcpy(buf, path.GetString(), n);
    buf[n] = L'\0';
    return n;
}

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() {
    // The handle lives only as long as its data object; erasing an unknown key does nothing.
    State().globals.erase(m_global);
}

void COleDataObject::SetFiles(const std::vector<CString>& files) {
    m_files = files;
    m_hasFiles = true;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
    return format == CF_HDROP && m_hasFiles ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) {
    if (!IsDataAvailable(format))
        return nullptr;
    // One handle per object is reused; the file list is copied only when none is live, so later
    // SetFiles calls don't reach an existing handle.
    if (!Files(m_global)) {
        auto& state = State();
        m_global = reinterpret_cast<HGLOBAL>(state.nextGlobal++);
        state.globals[m_global] = m_files;
    }
    return m_global;
}

COleDropTarget::~COleDropTarget() {
    COleDropTarget::Revoke();
}

BOOL COleDropTarget::Register(CWnd* wnd) {
    auto& targets = State().targets;
    QVWindowObject* o = wnd ? qvWindow(wnd->m_hWnd) : nullptr;
    // Refuses missing or destroying windows, windows that already have a target, and a target
    // still registered elsewhere.
    if (!o || o->destroying || targets.count(o->handle) || (m_hWnd && targets.count(m_hWnd)))
        return FALSE;
    targets[o->handle] = this;
    m_hWnd = o->handle;
    return TRUE;
}

void COleDropTarget::Revoke() {
    auto& state = State();
    auto it = state.targets.find(m_hWnd);
    // The entry is removed only if it belongs to this object, so revoking a stale registration
    // can't drop another target.
    if (it != state.targets.end() && it->second == this) {
        state.targets.erase(it);
        if (state.entered == m_hWnd)
            state.entered = nullptr;
    }
    m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) {
    return DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd*) {}

BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    return FALSE;
}

void qvDropWindowDestroyed(HWND h) {
    auto& state = State();
    auto it = state.targets.find(h);
    if (it != state.targets.end()) {
        // Clearing m_hWnd here makes the target's later Revoke a no-op for this window.
        it->second->m_hWnd = nullptr;
        state.targets.erase(it);
    }
    if (state.entered == h)
        state.entered = nullptr;
}

DROPEFFECT qvDragEnter(POINT screen, DWORD keys, COleDataObject* data) {
    LeaveEntered();
    HWND h = TargetWindowAt(screen);
    return h ? Enter(h, screen, keys, data) : DROPEFFECT_NONE;
}

DROPEFFECT qvDragOver(POINT screen, DWORD keys, COleDataObject* data) {
    HWND h = TargetWindowAt(screen);
    // When the pointer crosses into a different target, the old one is left and the new one
    // entered; otherwise the same target gets OnDragOver.
    if (h != State().entered) {
        LeaveEntered();
        return h ? Enter(h, screen, keys, data) : DROPEFFECT_NONE;
    }
    if (!h)
        return DROPEFFECT_NONE;
    return TargetOf(h)->OnDragOver(qvWnd(h), data, keys, ClientPoint(h, screen));
}

void qvDragLeave() {
    LeaveEntered();
}

BOOL qvDrop(POINT screen, DWORD keys, COleDataObject* data) {
    // A final drag-over runs at the drop point, so the effect reflects where the drop lands. With
    // no effect the target only gets OnDragLeave; otherwise entered is cleared and the target gets
    // OnDrop instead.
    DROPEFFECT effect = qvDragOver(screen, keys, data);
    HWND h = State().entered;
    if (!h)
        return FALSE;
    if (effect == DROPEFFECT_NONE) {
        LeaveEntered();
        return FALSE;
    }
    State().entered = nullptr;
    COleDropTarget* target = TargetOf(h);
    return target ? target->OnDrop(qvWnd(h), data, effect, ClientPoint(h, screen)) : FALSE;
}
