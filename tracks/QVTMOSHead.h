/*
 * Head row of point keys: a key row over the clip's head key list, with one picture per state,
 * item parameter 2 and the head move drag and drop codes.
 */
#pragma once

#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"

class CQVTMOSHead : public CQVTMOSKeyTrack {
public:
    CQVTMOSHead()
        : CQVTMOSKeyTrack({.pKeys = &_QVDOMemClip::pHeadKeys,
                           .nShownBitmap = 16025,
                           .nSelectedBitmap = 16026,
                           .nItemParam = 2,
                           .nDragCode = TMEV_HEAD_MOVE_DRAG,
                           .nDropCode = TMEV_HEAD_MOVE_DROP}) {}
};
