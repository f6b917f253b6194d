#pragma once

// File drops: a drop target registered for a window is told about drags over it (or over its
// descendants without a target of their own).

#include "cstring.h"
#include "types.h"

#include <vector>

class CWnd;

typedef DWORD DROPEFFECT;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;

typedef WORD CLIPFORMAT;
// A list of file paths.
constexpr CLIPFORMAT CF_HDROP = 15;

struct QVGlobalObject;
struct QVDropObject;
typedef QVGlobalObject* HGLOBAL;
typedef QVDropObject* HDROP;

// Memory handed out by a data object stays owned by it and dies with it; these never free
// what the caller still reads through another handle, and refuse dead handles.
QVP_API LPVOID GlobalLock(HGLOBAL h);
QVP_API BOOL GlobalUnlock(HGLOBAL h);
// Returns NULL when freed, h when the handle was not live.
QVP_API HGLOBAL GlobalFree(HGLOBAL h);

// index 0xFFFFFFFF: the number of files. buf NULL: the length of path index (without the NUL).
// Otherwise copies at most size - 1 characters and a NUL and returns the characters copied.
// 0 for a dead handle or an index out of range.
QVP_API UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buf, UINT size);

// What a drag carries.
class QVP_API COleDataObject {
public:
    COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;
    ~COleDataObject();

    // Offers the given paths as CF_HDROP.
    void SetFiles(const std::vector<CString>& files);
    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A handle whose locked form is an HDROP, the same one until it is freed; NULL when the
    // format is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT format);

private:
    std::vector<CString> m_files;
    bool m_hasFiles = false;
    HGLOBAL m_global = nullptr;
};

class QVP_API COleDropTarget {
public:
    COleDropTarget() = default;
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;
    virtual ~COleDropTarget();

    // FALSE for a NULL or dead window, a window that already has a target, or a target that is
    // already registered.
    BOOL Register(CWnd* wnd);
    virtual void Revoke();

    // Points are in the target window's client coordinates; keyState holds MK_ flags.
    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint pt);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint pt);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint pt);

    HWND m_hWnd = nullptr;
};
