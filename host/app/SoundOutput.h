#pragma once

// Plays PCM through the desktop's sound server on a worker thread of its own. The thread reads
// only the samples it was handed, which nobody changes; without a server it ends at once and
// playback goes on silently.

#include "qvplatform/types.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class CSoundOutput {
public:
    CSoundOutput() = default;
    CSoundOutput(const CSoundOutput&) = delete;
    CSoundOutput& operator=(const CSoundOutput&) = delete;
    ~CSoundOutput() { Stop(); }

    // Plays pcm of format from byteOffset on, after stopping what played before.
    void Play(std::shared_ptr<const std::vector<BYTE>> pcm, const WAVEFORMATEX& format,
              size_t byteOffset);
    // Returns once the worker has let go of the sound server.
    void Stop();

private:
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};
