/*
 * Sets up the shared key row for the clip's shoulder keys, giving it the key list member, shown
 * and selected bitmaps, item parameter, and move drag and drop events.
 */
#pragma once

#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"

class CQVTMOSShoulder : public CQVTMOSKeyTrack {
public:
    CQVTMOSShoulder()
        : CQVTMOSKeyTrack({.pKeys = &_QVDOMemClip::pShoulderKeys,
                           .nShownBitmap = 16034,
                           .nSelectedBitmap = 16033,
                           .nItemParam = 3,
                           .nDragCode = TMEV_SHOULDER_MOVE_DRAG,
                           .nDropCode = TMEV_SHOULDER_MOVE_DROP}) {}
};
