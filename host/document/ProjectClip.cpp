#include "ProjectClip.h"

#include <cmath>
#include <cstring>

namespace {
constexpr const char* LIST_NAMES[KEY_LIST_COUNT] = {
    "head", "eyes", "shoulder", "camera", "viseme", "expression", "motion", "comic", "comicex"};
constexpr double TONE_HZ = 440.0;
constexpr double PI = 3.14159265358979323846;
} // namespace

const char* KeyListName(KeyList list) {
    return LIST_NAMES[(size_t)list];
}

bool KeyListFromName(const std::string& name, KeyList& list) {
    for (int i = 0; i < KEY_LIST_COUNT; ++i) {
        if (name == LIST_NAMES[i]) {
            list = (KeyList)i;
            return true;
        }
    }
    return false;
}

CProjectClip::CProjectClip() {
    Link();
}

void CProjectClip::Link() {
    m_wave.pFormat = &m_format;
    m_wave.dwDataBytes = (DWORD)m_audio.size();
    m_wave.pData = m_audio.empty() ? nullptr : m_audio.data();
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
    m_audio = std::move(data);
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
    format.nBlockAlign = (WORD)(bits / 8 * channels);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;

    std::vector<BYTE> data(dataBytes, bits == 8 ? 128 : 0);
    const size_t sampleBytes = bits / 8;
    const size_t frameBytes = sampleBytes * channels;
    if (shape != Waveform::Silence && frameBytes > 0) {
        const size_t frames = dataBytes / frameBytes;
        for (size_t f = 0; f < frames; ++f) {
            double v = shape == Waveform::Tone
                           ? 0.5 * std::sin(2.0 * PI * TONE_HZ * (double)f / (rate ? rate : 1))
                           : (frames > 1 ? -1.0 + 2.0 * (double)f / (double)(frames - 1) : 0.0);
            for (size_t c = 0; c < channels; ++c) {
                BYTE* p = &data[f * frameBytes + c * sampleBytes];
                if (sampleBytes == 1) {
                    p[0] = (BYTE)std::lround(127.5 + v * 127.5);
                } else {
                    // Signed little-endian of the sample's width.
                    const double full = std::ldexp(1.0, (int)(8 * sampleBytes) - 1) - 1.0;
                    int64_t s = std::llround(v * full);
                    for (size_t b = 0; b < sampleBytes; ++b)
                        p[b] = (BYTE)((uint64_t)s >> (8 * b));
                }
            }
        }
    }
    SetAudio(format, std::move(data));
}
