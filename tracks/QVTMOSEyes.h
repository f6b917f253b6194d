/*
 * Eyes row of point keys: a key row over the clip's eyes key list, with one picture per state,
 * item parameter 4 and the eyes move drag and drop codes.
 */
#pragma once

#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"

class CQVTMOSEyes : public CQVTMOSKeyTrack {
public:
    CQVTMOSEyes()
        : CQVTMOSKeyTrack({.pKeys = &_QVDOMemClip::pEyesKeys,
                           .nShownBitmap = 16023,
                           .nSelectedBitmap = 16024,
                           .nItemParam = 4,
                           .nDragCode = TMEV_EYES_MOVE_DRAG,
                           .nDropCode = TMEV_EYES_MOVE_DROP}) {}
};
