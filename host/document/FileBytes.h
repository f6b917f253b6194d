#pragma once

// Whole small files into memory, refusing what is not a regular file or is too large.

#include "qvplatform/types.h"

#include <cstdint>
#include <string>
#include <vector>

bool ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<BYTE>& out,
                   std::string& error);
// Writes beside the path and renames over it, so a failed write leaves the old file.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);
