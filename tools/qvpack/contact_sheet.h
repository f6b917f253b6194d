#pragma once

// A review picture of a pack: every picture at 4x (nearest), its id under it, in id order on a
// neutral grey ground.

#include "png_io.h"

#include "qvplatform/respack.h"

RgbImage DrawContactSheet(const QVResourcePack& pack);
