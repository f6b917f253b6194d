#pragma once

// What a host implements to receive the timeline's events.

#include "QVTMEvents.h"
#include "qvplatform/cstring.h"

class CQVTMEventInterface {
public:
    virtual int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) = 0;
    // Nonzero when a motion clip may be applied now.
    virtual BOOL CanApplyClip() = 0;
    // Fills the list with the names of the available motion clips.
    virtual void GetClipNameList(CStringArray* pList) = 0;
    virtual ~CQVTMEventInterface() = default;
};
