#pragma once

// A host that writes every event it receives and answers the control's two questions from the
// scene's settings.

#include "frame/QVTMEventInterface.h"
#include "host/document/ProjectClip.h"

#include <ostream>

class CRecordingHost : public CQVTMEventInterface {
public:
    CRecordingHost(std::ostream& out, CProjectClip& clip) : m_out(out), m_clip(clip) {}

    int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override;
    BOOL CanApplyClip() override { return m_bCanApply; }
    void GetClipNameList(CStringArray* pList) override;

    BOOL m_bCanApply = FALSE;
    // With `host apply on`: the reference host's answers, after each event is written.
    CQVTMEventInterface* m_pApply = nullptr;

private:
    std::ostream& m_out;
    CProjectClip& m_clip;
};
