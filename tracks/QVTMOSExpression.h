#pragma once

#include "QVTMTrackBase.h"

class CQVTMOSExpression : public CQVTMTrackBase {
public:
    void DrawTrack() override;

    // The level band under the icons is shown.
    BOOL m_bShowLevels = TRUE;
};
