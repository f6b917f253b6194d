#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"
#include "tracks/QVTMOSWave.h"

#include "qvplatform/headless.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int HEADER = 120;
constexpr int ROW_WIDTH = 1920;
constexpr DWORD RATE = 44100;
constexpr DWORD SECONDS = 600;

// A frame with a 1920-pixel wave row showing the whole of a 10-minute 16-bit stereo clip.
struct WaveScene {
    WaveScene() {
        qvheadless::Reset();
        CWnd* host = qvheadless::CreateHost(HEADER + ROW_WIDTH, 300);
        frame = std::make_unique<CQVTMFrame>();
        CRect rc(0, 0, HEADER + ROW_WIDTH, 300);
        frame->ApplyWindow(host, &rc);
        clip.SynthesizeAudio(RATE, 16, 2, RATE * SECONDS * 4, Waveform::Tone);
        frame->BindData(clip.Record(), FALSE);
        qvheadless::ProcessPending();
        wave = static_cast<CQVTMOSWave*>(frame->GetTrack(TRACK_WAVE));
    }
    ~WaveScene() {
        frame.reset();
        qvheadless::Reset();
    }

    CProjectClip clip;
    std::unique_ptr<CQVTMFrame> frame;
    CQVTMOSWave* wave = nullptr;
};

// The reads of a full-view repaint made through the per-read lock instead of one lock per paint.
void BM_WaveReadsLockedEach(benchmark::State& state) {
    WaveScene scene;
    CQVTMOSWave* wave = scene.wave;
    const uint64_t range = wave->m_nWaveSamples;
    for (auto _ : state) {
        int sum = 0;
        for (int x = 0; x < ROW_WIDTH; ++x) {
            const uint64_t s0 = x * range / ROW_WIDTH, s1 = (x + 1) * range / ROW_WIDTH;
            const uint64_t step = s1 - s0 > 32 ? (s1 - s0) / 32 : 1;
            for (uint64_t s = s0; s < s1; s += step)
                sum += wave->GetSampleValue((DWORD)s);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WaveReadsLockedEach)->Unit(benchmark::kMicrosecond);

} // namespace
