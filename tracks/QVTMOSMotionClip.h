#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSMotionClip : public CQVTMTrackBase {
public:
    void DrawTrack() override;

    // Path of the clip file being dragged over the frame; not owned.
    const wchar_t* m_pszDragFile = nullptr;
};
