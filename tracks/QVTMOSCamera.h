/*
 * Camera row of point keys: a key row over the clip's camera key list, with one picture per state,
 * item parameter 8 and the camera move drag and drop codes.
 */
#pragma once

#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"

class CQVTMOSCamera : public CQVTMOSKeyTrack {
public:
    CQVTMOSCamera()
        : CQVTMOSKeyTrack({.pKeys = &_QVDOMemClip::pCameraKeys,
                           .nShownBitmap = 16058,
                           .nSelectedBitmap = 16059,
                           .nItemParam = 8,
                           .nDragCode = TMEV_CAMERA_MOVE_DRAG,
                           .nDropCode = TMEV_CAMERA_MOVE_DROP}) {}
};
