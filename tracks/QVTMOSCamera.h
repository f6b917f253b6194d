#pragma once

#include "QVTMOSKeyTrack.h"

class CQVTMOSCamera : public CQVTMOSKeyTrack {};
