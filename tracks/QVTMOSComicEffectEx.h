#pragma once

#include "QVTMOSComicEffect.h"

class CQVTMOSComicEffectEx : public CQVTMOSComicEffect {};
