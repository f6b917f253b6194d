#pragma once

#include "QVTMOSKeyTrack.h"

class CQVTMOSHead : public CQVTMOSKeyTrack {};
