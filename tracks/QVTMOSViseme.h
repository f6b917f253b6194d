#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSViseme : public CQVTMTrackBase {
public:
    void DrawTrack() override;
};
