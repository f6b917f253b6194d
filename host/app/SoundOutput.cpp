/*
 * Plays shared PCM through a PulseAudio simple playback stream on a worker thread. Play stops and
 * joins any earlier worker, then starts Run with the samples and a reference to the stop flag. Run
 * writes small chunks until the flag is set or the samples run out. It then flushes or drains the
 * stream and frees it.
 */
#include "SoundOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>

namespace {

// Small enough that stopping is heard at once and the sound keeps up with the play line.
constexpr unsigned BUFFER_MS = 60;
constexpr unsigned CHUNK_MS = 20;

void Run(std::shared_ptr<const std::vector<BYTE>> pcm, WAVEFORMATEX format, size_t offset,
         const std::atomic<bool>& stop) {
    const pa_sample_spec sampleFormat{format.wBitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE,
                                      format.nSamplesPerSec, (uint8_t)format.nChannels};
    if (!pa_sample_spec_valid(&sampleFormat))
        return;
    const size_t perMs = std::max<size_t>(1, pa_bytes_per_second(&sampleFormat) / 1000);
    const size_t frame = pa_frame_size(&sampleFormat);
    pa_buffer_attr attr{};
    attr.maxlength = (uint32_t)-1;
    attr.tlength = (uint32_t)(perMs * BUFFER_MS);
    attr.prebuf = (uint32_t)-1;
    attr.minreq = (uint32_t)-1;
    attr.fragsize = (uint32_t)-1;
    int error = 0;
    pa_simple* out = pa_simple_new(nullptr, "qvtimeline", PA_STREAM_PLAYBACK, nullptr, "playback",
                                   &sampleFormat, nullptr, &attr, &error);
    if (!out)
        return;
    // Each chunk is about CHUNK_MS of whole frames, and never less than one frame: 44100 Hz stereo
    // 16-bit gives 176 bytes per ms, so 3520 bytes.
    const size_t chunk = std::max(frame, perMs * CHUNK_MS / frame * frame);
    // The offset is rounded down to a frame boundary, so no write starts in the middle of a frame.
    size_t at = offset / frame * frame;
    while (!stop && at < pcm->size()) {
        const size_t n = std::min(chunk, pcm->size() - at);
        if (pa_simple_write(out, pcm->data() + at, n, &error) < 0)
            break;
        at += n;
    }
    // On a stop the queued audio is dropped, so silence comes at once; at the natural end it plays
    // out first.
    if (stop)
        pa_simple_flush(out, &error);
    else
        pa_simple_drain(out, &error);
    pa_simple_free(out);
}

} // namespace

void CSoundOutput::Play(std::shared_ptr<const std::vector<BYTE>> pcm, const WAVEFORMATEX& format,
                        size_t byteOffset) {
    Stop();
    if (!pcm || byteOffset >= pcm->size())
        return;
    m_stop = false;
    // The worker only holds a reference to m_stop, so it must be joined before this object goes;
    // the destructor's Stop does that.
    m_worker = std::thread(Run, std::move(pcm), format, byteOffset, std::cref(m_stop));
}

void CSoundOutput::Stop() {
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
}
