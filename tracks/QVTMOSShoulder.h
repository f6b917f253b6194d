#pragma once

#include "QVTMOSKeyTrack.h"

class CQVTMOSShoulder : public CQVTMOSKeyTrack {};
