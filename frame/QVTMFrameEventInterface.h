/*
 * Declares the callback surface a row uses. Notification hooks have empty default bodies, so an
 * implementer may override only the ones it needs. The sample range, OnEvent, the CanDo checks,
 * cut, copy and paste, and the motion clip queries are pure virtual, and every implementer must
 * supply them.
 */
#pragma once

// The frame as its rows see it: every request and event of a row goes through this interface.

#include "qvplatform/cstring.h"
#include "qvplatform/types.h"

class CQVTMFrameEventInterface {
public:
    virtual ~CQVTMFrameEventInterface() = default;
    virtual void OnResetScroll(DWORD, DWORD) {}
    virtual void OnSelectStart(int, DWORD, BOOL) {}
    virtual void OnSelectEnd(int, DWORD, BOOL) {}
    virtual void OnSelectRelease(int, BOOL) {}
    virtual void OnSelectTrackItems(int, int, int) {}
    virtual void OnTrackPosition(int, DWORD) {}
    virtual DWORD GetStartSample() = 0;
    virtual DWORD GetEndSample() = 0;
    // The meaning of the three arguments depends on nCode; for example, the paste codes carry the
    // low and high sample of the target range.
    virtual int OnEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) = 0;
    virtual int CanDoAdd(UINT nTrack) = 0;
    virtual int CanDoCut() = 0;
    virtual int CanDoCopy() = 0;
    virtual int CanDoPaste() = 0;
    virtual int CanDoDelete() = 0;
    virtual int CutTrack(UINT nTrack) = 0;
    virtual int CopyTrack(UINT nTrack, BOOL bNotify) = 0;
    virtual int PasteTrack(UINT nTrack) = 0;
    virtual void EditMenu(CPoint) {}
    virtual int IsOnMotionClip(DWORD dwStart, DWORD dwEnd) = 0;
    // Untyped; the frame returns its motion clip row's item array, or null when there is no audio.
    virtual void* GetMotionClipItem() = 0;
    virtual void UpdateKeyStatebyClip(UINT) {}
    virtual void GetDragFileInfo(int&, int&) {}
    virtual void GetClipNameList(CStringArray*) {}
    virtual void OnRelease(int) {}
};
