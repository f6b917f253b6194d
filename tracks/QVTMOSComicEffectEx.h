#pragma once

#include "QVTMOSComicEffect.h"

// The lower comic effect row.
class QV_EXPORT CQVTMOSComicEffectEx : public CQVTMOSComicEffect {
public:
    CQVTMOSComicEffectEx() : CQVTMOSComicEffect(Row::Lower) {}
};
