#pragma once

// A resource folder as artists edit it:
//   strings.tsv       id<TAB>text, UTF-8, one string a line
//   manifest.tsv      id<TAB>width<TAB>height<TAB>description, one picture a line (optional)
//   bitmaps/<id>.png  one 24-bit picture per id
// With a manifest, every listed picture must exist at its listed size and no other may be
// present; without one (an override library), the pictures are taken as found.

#include "qvplatform/respack.h"

#include <string>
#include <vector>

// Reads the folder into a pack. Every problem found is appended to errors; the pack is only
// meaningful when errors stays empty.
void ReadResourceFolder(const std::string& dir, QVResourcePack& pack,
                        std::vector<std::string>& errors);
