// The rows on hostile data: an audio format, key records and comic templates made from the
// bytes, bound, every row rebuilt in every mode and everything painted unzoomed and zoomed in.

#include "FuzzSupport.h"

#include "host/document/ProjectClip.h"
#include "tracks/QVTMTrackBase.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// Caps the generated sample buffer at 65536 bytes, so a single input cannot ask for an unbounded
// allocation.
constexpr size_t MAX_AUDIO_BYTES = 1 << 16;
constexpr int MAX_KEYS_PER_LIST = 24;
constexpr int MAX_TEMPLATES = 6;

// Draws an index from 0 to N inclusive, so the extra value N selects the free value. Every palette
// entry and the input-driven value can therefore be reached. The free value is an argument, so it
// is consumed before the index whichever one is returned.
template <typename T, size_t N> T Pick(FuzzedDataProvider& in, const T (&palette)[N], T any) {
    const size_t i = in.ConsumeIntegralInRange<size_t>(0, N);
    return i < N ? palette[i] : any;
}

// Edge floats (NaN, both infinities, the extremes, the smallest normal value, a subnormal, and
// 2^31 on each side of the int range) mixed with small, ordinary values; otherwise any float from
// the input.
float Value(FuzzedDataProvider& in) {
    static const float palette[] = {NAN,           INFINITY,       -INFINITY, FLT_MAX, -FLT_MAX,
                                    FLT_MIN,       1e-45f,         -1.0f,     0.0f,    0.5f,
                                    1.0f,          2.0f,           5.0f,      256.0f,  65536.0f,
                                    2147483648.0f, -2147483648.0f, 1e20f};
    return Pick(in, palette, in.ConsumeFloatingPoint<float>());
}

// Millisecond times at the edges: zero, whole-second boundaries, and the signed and unsigned
// 32-bit limits, which become negative once the caller casts them to int.
DWORD Time(FuzzedDataProvider& in) {
    static const DWORD palette[] = {0,    1,          999,        1000,       1500,
                                    4000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    return Pick(in, palette, in.ConsumeIntegral<DWORD>());
}

// Builds a wave format that may contradict itself: tag, rate, bits and channels are each drawn
// from zero, tiny, typical and maximal values.
void AddAudio(FuzzedDataProvider& in, CProjectClip& clip) {
    static const DWORD rates[] = {0, 1, 7, 8000, 44100, 192000, 0x7FFFFFFF, 0xFFFFFFFF};
    static const WORD bits[] = {0, 1, 4, 8, 12, 16, 24, 32, 0xFFFF};
    static const WORD channels[] = {0, 1, 2, 6, 0xFFFF};
    WAVEFORMATEX format{};
    format.wFormatTag = in.ConsumeBool() ? WAVE_FORMAT_PCM : in.ConsumeIntegral<WORD>();
    format.nSamplesPerSec = Pick(in, rates, in.ConsumeIntegral<DWORD>());
    format.wBitsPerSample = Pick(in, bits, in.ConsumeIntegral<WORD>());
    format.nChannels = Pick(in, channels, in.ConsumeIntegral<WORD>());
    // Block align is either derived, so 16 bits and 2 channels give 4, or arbitrary, so it can
    // disagree with bits and channels.
    format.nBlockAlign = in.ConsumeBool() ? (WORD)(format.wBitsPerSample / 8 * format.nChannels)
                                          : in.ConsumeIntegral<WORD>();
    // DWORD arithmetic wraps, so a rate of 0xFFFFFFFF with any block align above 1 yields a
    // meaningless byte rate.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // The length up to the cap need not be a whole number of blocks. The content comes from one
    // seed byte, so no input is spent per sample.
    std::vector<BYTE> data(in.ConsumeIntegralInRange<size_t>(0, MAX_AUDIO_BYTES));
    const BYTE seed = in.ConsumeIntegral<BYTE>();
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (BYTE)(seed * i + (i >> 7));
    clip.SetAudio(format, std::move(data));
}

// Up to 24 keys for one list, with an arbitrary mask and flags, edge times, an edge value in every
// slot of fValue, and lengths including zero and 0xFFFFFFFF.
void AddKeys(FuzzedDataProvider& in, CQVDOMemKey& keys) {
    static const DWORD lengths[] = {0, 1, 100, 1000, 0x7FFFFFFF, 0xFFFFFFFF};
    const int count = in.ConsumeIntegralInRange(0, MAX_KEYS_PER_LIST);
    for (int k = 0; k < count; ++k) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwMask = in.ConsumeIntegral<DWORD>();
        key.dwTime = Time(in);
        for (float& v : key.fValue)
            v = Value(in);
        key.dwLength = Pick(in, lengths, in.ConsumeIntegral<DWORD>());
        key.dwFlags = in.ConsumeIntegral<DWORD>();
        keys.AddKey(&key);
    }
}

// Zero to six comic templates with edge durations and speeds, negative and SHRT_MIN included. Then
// zero to three identical clip names, a count independent of the template count.
void AddTemplates(FuzzedDataProvider& in, CProjectClip& clip) {
    static const WORD durations[] = {0, 1, 250, 65535};
    static const short speeds[] = {0, 1, -1, 256, SHRT_MAX, SHRT_MIN};
    std::vector<ComicTemplate> templates(in.ConsumeIntegralInRange(0, MAX_TEMPLATES));
    for (ComicTemplate& t : templates) {
        t.durationMs = Pick(in, durations, in.ConsumeIntegral<WORD>());
        t.speed = Pick(in, speeds, in.ConsumeIntegral<short>());
    }
    clip.SetTemplates(templates);
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        clip.ClipNames().Add(L"clip");
}

// After a rebuild, every item on each of the ten rows must carry a state between ITEM_HIDDEN and
// ITEM_SELECTED.
void CheckItems(CQVTMFrame& frame) {
    for (int t = 0; t < 10; ++t) {
        const CQVTMItemArray& items = frame.GetTrack(t)->m_arrItems;
        for (int i = 0; i < items.GetSize(); ++i)
            QV_FUZZ_CHECK(items[i].nState >= ITEM_HIDDEN && items[i].nState <= ITEM_SELECTED);
    }
}

// Rebuilds every row in modes 0, 1 and 2, checking item states after each mode. Then the frame
// finishes its update and the headless platform runs what it has queued.
void RebuildAndPaint(CQVTMFrame& frame) {
    for (int mode : {0, 1, 2}) {
        for (int t = 0; t < 10; ++t)
            frame.GetTrack(t)->UpdateItems(mode);
        CheckItems(frame);
    }
    frame.WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
}

} // namespace

// Bytes are consumed in a fixed order (audio, each key list, templates, then selection, zoom and
// play values), so changing an early byte shifts everything read after it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    CProjectClip clip;
    AddAudio(in, clip);
    for (int list = 0; list < KEY_LIST_COUNT; ++list)
        AddKeys(in, clip.Keys((KeyList)list));
    AddTemplates(in, clip);
    clip.SetComicExFront(in.ConsumeIntegralInRange(-1, 2));
    // Casting to int makes times at or above 0x80000000 negative; 0xFFFFFFFF becomes -1, so a
    // selection may be negative or reversed.
    const int selStart = (int)Time(in), selEnd = (int)Time(in);
    const int zoomStart = in.ConsumeIntegralInRange(0, 5000);
    // A zoom window at most 50 ms wide that starts within the first 5000 ms; its end may equal its
    // start.
    const int zoomEnd = zoomStart + in.ConsumeIntegralInRange(0, 50);
    const int playMs = (int)Time(in);

    auto frame = qvfuzz::NewFrame();
    // The clip is bound only after all of its data is in place. Selection and positions are set
    // before the first rebuild so the rows start from them.
    frame->BindData(clip.Record(), FALSE);
    frame->SetOSSelection(selStart, selEnd);
    frame->SetPlayPosition(playMs);
    frame->SetOverlapPosition(playMs);
    RebuildAndPaint(*frame);
    frame->ZoomSel(zoomStart, zoomEnd);
    // Up to eight further zoom steps while the frame allows them, to reach its deepest levels
    // without looping forever.
    for (int i = 0; i < 8 && frame->CanDoZoomIn(); ++i)
        frame->ZoomIn();
    RebuildAndPaint(*frame);

    // The frame is torn down before the headless reset, so its teardown runs against the live
    // platform state and the next input starts clean.
    frame.reset();
    qvheadless::Reset();
    return 0;
}
