#pragma once

// Motion clip files: an 8-byte header tag ("mcp") and chunks, one of them the clip record.
// QVS files carry only their tag here.

#include "qvdatalib/QVDOMemRecords.h"

#include <string>
#include <vector>

enum class ClipFileKind { MotionClip, Qvs };

// Reads a dropped file. A motion clip file gives its clip record in key (dwTime as stored); a QVS
// file only its kind. False with a reason for anything else, or a motion clip file without a
// record.
bool ReadClipFile(const std::string& path, ClipFileKind& kind, _QVDOMEMFloatKeyEdit& key,
                  std::string& error);
bool ParseClipFile(const std::vector<BYTE>& bytes, ClipFileKind& kind, _QVDOMEMFloatKeyEdit& key,
                   std::string& error);
// A motion clip file holding one record in the current layout.
std::vector<BYTE> WriteClipFile(const _QVDOMEMFloatKeyEdit& key);
