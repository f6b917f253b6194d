#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSComicEffect : public CQVTMTrackBase {
public:
    void DrawTrack() override;
};
