/*
 * Implements the frame's OLE drop target for a single dragged file. OnDragEnter clears the loaded
 * flag, and each OnDragOver step loads the file through LoadFile until it is recognised. For a
 * motion clip, each step then moves its temporary key to follow the pointer. Cancel, Revoke or
 * OnDrop undo that state; OnDrop passes a copy of the path to the frame together with the last key
 * position.
 */
#include "OleDropWndTarget.h"
#include "QVTMFrame.h"

#include "qvplatform/input.h"

#include <algorithm>
#include <cwchar>

// A drag with Ctrl held is refused here and on every later step.
DROPEFFECT COleDropWndTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint) {
    if (dwKeyState & MK_CONTROL)
        return DROPEFFECT_NONE;
    m_bDragLoaded = FALSE;
    return DROPEFFECT_COPY;
}

DROPEFFECT COleDropWndTarget::OnDragOver(CWnd*, COleDataObject* pData, DWORD dwKeyState,
                                         CPoint point) {
    if (!m_pFrame)
        return DROPEFFECT_NONE;
    // The limit is {left, top, right, bottom}. For example, {10, 0, 500, 300} with point.x 600
    // cancels the drag.
    const int* limit = m_rcDropLimit;
    const bool limited = std::none_of(limit, limit + 4, [](int v) { return v == -1; });
    if (limited &&
        (point.x < limit[0] || point.x > limit[2] || point.y < limit[1] || point.y > limit[3])) {
        // Clears the loaded flag, so coming back inside the limit loads the file again.
        Cancel();
        return DROPEFFECT_NONE;
    }
    if (dwKeyState & MK_CONTROL)
        return DROPEFFECT_NONE;
    // The x is measured from the end of the header column and clamped at 0, so point.x 100 with a
    // 120-pixel header gives 0.
    const int x = std::max(0, point.x - m_pFrame->m_nHeaderWidth);
    if (!m_bDragLoaded) {
        if (!LoadFile(pData, x))
            return DROPEFFECT_NONE;
        // LoadFile returns TRUE without loading when no single file is offered. The cursor still
        // shows copy, and the next step tries again.
        if (!m_bDragLoaded)
            return DROPEFFECT_COPY;
    }
    // m_dwDropPos holds the key's last position for OnDrop.
    if (m_nDragType == DRAG_TYPE_MOTION_CLIP)
        m_dwDropPos = m_pFrame->MoveDragClipKey(x);
    return DROPEFFECT_COPY;
}

BOOL COleDropWndTarget::LoadFile(COleDataObject* pData, int x) {
    // Data that is not a file list is not refused; the drag simply never becomes loaded.
    if (!pData || !pData->IsDataAvailable(CF_HDROP))
        return TRUE;
    HGLOBAL global = pData->GetGlobalData(CF_HDROP);
    HDROP drop = static_cast<HDROP>(GlobalLock(global));
    BOOL ok = TRUE;
    // Passing 0xFFFFFFFF as the index returns the file count. Several files leave ok TRUE with
    // nothing loaded.
    if (drop && DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        // A path cut to fit the buffer would name another file.
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        // The length excludes the terminating NUL, so it must be below PATH_CHARS for the NUL to
        // fit in m_szDragPath.
        ok = length > 0 && length < (UINT)PATH_CHARS;
        if (ok) {
            std::wmemset(m_szDragPath, 0, PATH_CHARS);
            DragQueryFileW(drop, 0, m_szDragPath, PATH_CHARS);
            _QVDOMEMFloatKeyEdit key{};
            // LoadDragFile fills key and m_nDragType; only a motion clip gets a temporary key on
            // the row.
            ok = m_pFrame->LoadDragFile(m_szDragPath, key, m_nDragType) != 0;
            if (ok) {
                m_bDragLoaded = TRUE;
                if (m_nDragType == DRAG_TYPE_MOTION_CLIP)
                    m_pFrame->AddDragClipKey(x, key);
            }
        }
    }
    if (global)
        GlobalUnlock(global);
    return ok;
}

void COleDropWndTarget::Cancel() {
    if (m_bDragLoaded) {
        m_bDragLoaded = FALSE;
        if (m_nDragType == DRAG_TYPE_MOTION_CLIP)
            m_pFrame->DeleteDragClipKey();
        else
            m_pFrame->WaitForUpdate(FALSE);
    }
    m_nDragType = DRAG_TYPE_NONE;
}

void COleDropWndTarget::OnDragLeave(CWnd* pWnd) {
    if (m_pFrame)
        Cancel();
    COleDropTarget::OnDragLeave(pWnd);
}

// The state is cleared before the frame is called, so a Cancel or Revoke reached during the host's
// handling finds no drag to undo.
BOOL COleDropWndTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) {
    if (!m_bDragLoaded || !m_pFrame)
        return TRUE;
    m_bDragLoaded = FALSE;
    const int type = m_nDragType;
    m_nDragType = DRAG_TYPE_NONE;
    // The host reads the path while it handles the event: this copy stays put whatever the
    // host does to the frame meanwhile.
    WCHAR path[PATH_CHARS];
    std::wmemcpy(path, m_szDragPath, PATH_CHARS);
    // The address of the local copy travels in the long argument and is valid only until this
    // method returns.
    const long pathArg = (long)(intptr_t)path;
    CQVTMFrame* frame = m_pFrame;
    if (type == DRAG_TYPE_MOTION_CLIP) {
        // The temporary key comes out before the real clip is dropped at the position it last
        // reached.
        frame->DeleteDragClipKey();
        frame->DropMotionClip(m_dwDropPos, pathArg);
    } else {
        frame->WaitForUpdate(FALSE);
        frame->DropQVS(pathArg);
    }
    return TRUE;
}

// DiscardDragKey is used instead of Cancel because it removes the key from the data without
// touching the rows.
void COleDropWndTarget::Revoke() {
    if (m_bDragLoaded && m_pFrame)
        m_pFrame->DiscardDragKey();
    m_bDragLoaded = FALSE;
    m_nDragType = DRAG_TYPE_NONE;
    COleDropTarget::Revoke();
}
