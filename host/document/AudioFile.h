#pragma once

// Sound files through libsndfile, as the PCM the control reads: 8-bit unsigned for 8-bit
// sources, 16-bit signed little-endian for everything else.

#include "qvplatform/types.h"

#include <string>
#include <vector>

struct PcmAudio {
    WAVEFORMATEX format{};
    std::vector<BYTE> data;
};

// Any format libsndfile reads, from memory. False with a reason when it is not sound.
bool DecodeAudio(const std::vector<BYTE>& bytes, PcmAudio& out, std::string& error);
// The same from a regular file.
bool LoadAudioFile(const std::string& path, PcmAudio& out, std::string& error);
// A WAV file of the PCM's own width, written beside and then renamed over path.
bool SaveWavFile(const std::string& path, const WAVEFORMATEX& format, const std::vector<BYTE>& data,
                 std::string& error);
