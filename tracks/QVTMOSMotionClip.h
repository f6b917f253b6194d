#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSMotionClip : public CQVTMTrackBase {
public:
    void DrawTrack() override;
};
