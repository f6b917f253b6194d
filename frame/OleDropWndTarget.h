#pragma once

// The frame's file drop target: recognises a dragged clip or QVS file on the first step over
// the frame, lets a clip's temporary key follow the pointer, and reports the file on the drop.

#include "qvplatform/file.h"
#include "qvplatform/oledrop.h"

class CQVTMFrame;

enum : int { DRAG_TYPE_NONE = 0, DRAG_TYPE_QVS = 1, DRAG_TYPE_MOTION_CLIP = 2 };

class COleDropWndTarget : public COleDropTarget {
public:
    static constexpr int PATH_CHARS = MAX_PATH + 1;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState,
                           CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState,
                          CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) override;
    // Also ends a drag still in progress, so its temporary key does not outlive the target.
    void Revoke() override;

    // Pointer limit in frame client coordinates; none while any side is -1.
    int m_rcDropLimit[4] = {-1, -1, -1, -1};
    BOOL m_bDragLoaded = FALSE;
    int m_nDragType = DRAG_TYPE_NONE;
    CQVTMFrame* m_pFrame = nullptr;
    WCHAR m_szDragPath[PATH_CHARS] = {};
    DWORD m_dwDropPos = 0;

private:
    // Recognises the single dragged file; FALSE when it cannot be carried.
    BOOL LoadFile(COleDataObject* pData, int x);
    // Removes what a recognised file put on the timeline.
    void Cancel();
};
