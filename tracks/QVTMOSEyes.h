#pragma once

#include "QVTMOSKeyTrack.h"

class CQVTMOSEyes : public CQVTMOSKeyTrack {};
