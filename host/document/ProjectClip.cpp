/*
 * Holds a clip's editable data and keeps a clip record whose pointers lead into this object's own
 * members. Every call that replaces the audio buffer ends in Link, which refreshes the wave's size
 * and data pointer. The key lists, comic and wave stay at fixed addresses because the object
 * cannot be copied. State takes a by-value snapshot that shares the audio buffer rather than
 * copying it, and Restore rebuilds every list from such a snapshot.
 */
#include "ProjectClip.h"

#include <cmath>
#include <cstring>

namespace {
// Indexed by KeyList, so this order must match the enum's order.
constexpr const char* LIST_NAMES[KEY_LIST_COUNT] = {
    "head", "eyes", "shoulder", "camera", "viseme", "expression", "motion", "comic", "comicex"};
constexpr double TONE_HZ = 440.0;
constexpr double PI = 3.14159265358979323846;
} // namespace

const char* KeyListName(KeyList list) {
    return LIST_NAMES[(size_t)list];
}

// An exact, case-sensitive match against the same names.
bool KeyListFromName(const std::string& name, KeyList& list) {
    for (int i = 0; i < KEY_LIST_COUNT; ++i) {
        if (name == LIST_NAMES[i]) {
            list = (KeyList)i;
            return true;
        }
    }
    return false;
}

std::vector<_QVDOMEMFloatKeyEdit> ReadKeys(CQVDOMemKey& keys) {
    std::vector<_QVDOMEMFloatKeyEdit> out;
    out.reserve((size_t)keys.GetKeyCount());
    // Walks key handles from the first one found until NextKey gives a negative handle.
    for (int h = keys.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = keys.NextKey(h)) {
        _QVDOMEMFloatKeyEdit k{};
        keys.GetKey(h, &k);
        out.push_back(k);
    }
    return out;
}

bool SameKeys(const std::vector<_QVDOMEMFloatKeyEdit>& a,
              const std::vector<_QVDOMEMFloatKeyEdit>& b) {
    // memcmp is skipped for empty vectors, whose data() may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// Starts with an empty shared buffer so that m_audio is never null.
CProjectClip::CProjectClip() : m_audio(std::make_shared<const std::vector<BYTE>>()) {
    Link();
}

// Must run after every change of m_audio. The wave's size and data pointer describe the current
// buffer, and the old buffer may be freed once no state shares it.
void CProjectClip::Link() {
    m_wave.pFormat = &m_format;
    m_wave.dwDataBytes = (DWORD)m_audio->size();
    // The record's pointer is writable by type only: the control reads the audio.
    m_wave.pData = m_audio->empty() ? nullptr : const_cast<BYTE*>(m_audio->data());
    m_record.pComic = &m_comic;
    m_record.pExpressionKeys = &Keys(KeyList::Expression);
    m_record.pComicKeys = &Keys(KeyList::Comic);
    m_record.pHeadKeys = &Keys(KeyList::Head);
    m_record.pShoulderKeys = &Keys(KeyList::Shoulder);
    m_record.pEyesKeys = &Keys(KeyList::Eyes);
    m_record.pVisemeKeys = &Keys(KeyList::Viseme);
    m_record.pComicExKeys = &Keys(KeyList::ComicEx);
    m_record.pMotionClipKeys = &Keys(KeyList::Motion);
    m_record.pCameraKeys = &Keys(KeyList::Camera);
    m_record.pWave = &m_wave;
}

void CProjectClip::SetAudio(const WAVEFORMATEX& format, std::vector<BYTE> data) {
    m_format = format;
    m_audio = std::make_shared<const std::vector<BYTE>>(std::move(data));
    Link();
}

MotionClipInfo CProjectClip::ClipInfo(int index) const {
    return index >= 0 && (size_t)index < m_clipInfo.size() ? m_clipInfo[(size_t)index]
                                                           : MotionClipInfo{};
}

int CProjectClip::AddLibraryClip(const CString& name, const MotionClipInfo& info) {
    // First pads or cuts the info list to the name count, so the new entry lands at the name's
    // index. With three names and one info entry, entries 1 and 2 become defaults and the new clip
    // gets index 3.
    m_clipInfo.resize((size_t)m_clipNames.GetSize());
    m_clipInfo.push_back(info);
    return m_clipNames.Add(name);
}

void CProjectClip::SetTemplates(const std::vector<ComicTemplate>& templates) {
    m_comic.RemoveAll();
    for (const ComicTemplate& t : templates) {
        _QVDOMemComicTemplate tmpl{};
        tmpl.wDuration = t.durationMs;
        _QVDOMemComicExtInfo ext{};
        ext.nSpeed = t.speed;
        m_comic.AddTemplate(&tmpl, &ext);
    }
}

std::vector<ComicTemplate> CProjectClip::Templates() {
    std::vector<ComicTemplate> out;
    for (int i = 0; i < m_comic.GetTemplateCount(); ++i) {
        _QVDOMemComicTemplate tmpl{};
        _QVDOMemComicExtInfo ext{};
        m_comic.GetTemplate(i, &tmpl);
        m_comic.GetExtInfo(i, &ext);
        out.push_back({tmpl.wDuration, ext.nSpeed});
    }
    return out;
}

ClipState CProjectClip::State() {
    ClipState s;
    s.format = m_format;
    s.audio = m_audio;
    for (int i = 0; i < KEY_LIST_COUNT; ++i)
        s.keys[(size_t)i] = ReadKeys(m_keys[(size_t)i]);
    s.templates = Templates();
    for (int i = 0; i < m_clipNames.GetSize(); ++i)
        s.clipNames.push_back(m_clipNames[i]);
    s.clipInfo = m_clipInfo;
    // Names added through ClipNames without info get default entries here.
    s.clipInfo.resize(s.clipNames.size());
    s.comicExFront = m_comicExFront;
    return s;
}

void CProjectClip::Restore(const ClipState& state) {
    m_format = state.format;
    // A state without audio gets an empty buffer, which keeps m_audio non-null for Link.
    m_audio = state.audio ? state.audio : std::make_shared<const std::vector<BYTE>>();
    for (int i = 0; i < KEY_LIST_COUNT; ++i) {
        CQVDOMemKey& list = m_keys[(size_t)i];
        // Each list is emptied and refilled through AddKey, one key at a time.
        list.RemoveAll();
        for (const _QVDOMEMFloatKeyEdit& k : state.keys[(size_t)i])
            list.AddKey(&k);
    }
    SetTemplates(state.templates);
    m_clipNames.RemoveAll();
    for (const CString& name : state.clipNames)
        m_clipNames.Add(name);
    m_clipInfo = state.clipInfo;
    m_comicExFront = state.comicExFront;
    Link();
}

void CProjectClip::ClearAudio() {
    SetAudio(WAVEFORMATEX{}, {});
}

void CProjectClip::SynthesizeAudio(DWORD rate, WORD bits, WORD channels, DWORD dataBytes,
                                   Waveform shape) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    // For example, 16-bit stereo at 44100 Hz gives a block of 4 bytes and 176400 bytes per second.
    format.nBlockAlign = (WORD)(bits / 8 * channels);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;

    // Unwritten bytes are silence: 128 is the midpoint of unsigned 8-bit PCM, and 0 is used for
    // wider signed samples. Bytes past the last whole frame stay silent.
    std::vector<BYTE> data(dataBytes, bits == 8 ? 128 : 0);
    const size_t sampleBytes = bits / 8;
    const size_t frameBytes = sampleBytes * channels;
    // A width under 8 bits or zero channels makes frameBytes zero, which leaves the buffer all
    // silence.
    if (shape != Waveform::Silence && frameBytes > 0) {
        const size_t frames = dataBytes / frameBytes;
        for (size_t f = 0; f < frames; ++f) {
            // Tone is a 440 Hz sine at half scale, with a zero rate treated as 1. Ramp rises
            // linearly from -1 at the first frame to +1 at the last, so five frames give -1, -0.5,
            // 0, 0.5 and 1, and a single frame gives 0.
            double v = shape == Waveform::Tone
                           ? 0.5 * std::sin(2.0 * PI * TONE_HZ * (double)f / (rate ? rate : 1))
                           : (frames > 1 ? -1.0 + 2.0 * (double)f / (double)(frames - 1) : 0.0);
            for (size_t c = 0; c < channels; ++c) {
                BYTE* p = &data[f * frameBytes + c * sampleBytes];
                if (sampleBytes == 1) {
                    // -1 maps to 0, +1 maps to 255, and 0.5 maps to 191.
                    p[0] = (BYTE)std::lround(127.5 + v * 127.5);
                } else {
                    // Signed little-endian of the sample's width.
                    const double full = std::ldexp(1.0, (int)(8 * sampleBytes) - 1) - 1.0;
                    // For 16 bits full is 32767, so 0.5 gives 16383.5, which rounds to 16384. The
                    // shift below writes the two's-complement bytes low byte first.
                    int64_t s = std::llround(v * full);
                    for (size_t b = 0; b < sampleBytes; ++b)
                        p[b] = (BYTE)((uint64_t)s >> (8 * b));
                }
            }
        }
    }
    SetAudio(format, std::move(data));
}
