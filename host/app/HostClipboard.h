#pragma once

// What the host copied: keys of each list with times from the copy's start, and for a copy of
// the wave its audio.

#include "host/document/ProjectClip.h"

#include <array>
#include <vector>

struct HostClipboard {
    int sourceTrack = -1; // -1: empty
    std::array<std::vector<_QVDOMEMFloatKeyEdit>, KEY_LIST_COUNT> keys;
    bool hasAudio = false;
    WAVEFORMATEX format{};
    std::vector<BYTE> audio;

    bool Empty() const { return sourceTrack < 0; }
    void Clear() { *this = HostClipboard{}; }
};
