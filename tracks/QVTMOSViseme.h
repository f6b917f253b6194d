#pragma once

#include "QVTMOSKeyTrack.h"

#include "frame/QVTMEvents.h"

// Mouth-shape keys, each drawn as the picture of its code 0..15. Unlike the other key rows it
// pays no heed to motion clips.
class CQVTMOSViseme : public CQVTMOSKeyTrack {
public:
    CQVTMOSViseme()
        : CQVTMOSKeyTrack({.pKeys = &_QVDOMemClip::pVisemeKeys,
                           .nShownBitmap = 16300,
                           .nSelectedBitmap = 16320,
                           .nPictures = 16,
                           .nIconWidth = 26,
                           .nIconTop = 4,
                           .nItemParam = 5,
                           .nDragCode = TMEV_VISEME_MOVE_DRAG,
                           .nDropCode = TMEV_VISEME_MOVE_DROP,
                           .bFollowsMotionClips = false}) {}
};
