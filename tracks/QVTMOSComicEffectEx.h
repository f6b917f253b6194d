#pragma once

#include "QVTMOSComicEffect.h"

// The lower comic effect row.
class CQVTMOSComicEffectEx : public CQVTMOSComicEffect {
public:
    CQVTMOSComicEffectEx() : CQVTMOSComicEffect(Row::Lower) {}
};
