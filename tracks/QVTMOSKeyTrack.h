#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSKeyTrack : public CQVTMTrackBase {
public:
    void DrawTrack() override;
};
