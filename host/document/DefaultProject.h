#pragma once

// The project built into the host: a spoken sentence with keys on every row.

#include "ProjectClip.h"

#include <string>

bool LoadDefaultProject(ClipState& state, std::string& error);
