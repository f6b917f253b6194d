#pragma once

// A host's clip: audio, the nine key lists, comic templates and motion clip names, and the clip
// record handed to the timeline.

#include "qvdatalib/QVDOMemComic.h"
#include "qvdatalib/QVDOMemKey.h"
#include "qvdatalib/QVDOMemRecords.h"
#include "qvplatform/cstring.h"

#include <array>
#include <vector>

enum class KeyList { Head, Eyes, Shoulder, Camera, Viseme, Expression, Motion, Comic, ComicEx };
constexpr int KEY_LIST_COUNT = 9;

// The script and project name of a key list ("head", "comicex" ...), and back; false for an
// unknown name.
const char* KeyListName(KeyList list);
bool KeyListFromName(const std::string& name, KeyList& list);

enum class Waveform { Silence, Tone, Ramp };

class CProjectClip {
public:
    CProjectClip();
    CProjectClip(const CProjectClip&) = delete;
    CProjectClip& operator=(const CProjectClip&) = delete;

    // PCM audio. The record keeps pointing at this object's buffers.
    void SetAudio(const WAVEFORMATEX& format, std::vector<BYTE> data);
    // Synthesized PCM of exactly dataBytes bytes.
    void SynthesizeAudio(DWORD rate, WORD bits, WORD channels, DWORD dataBytes, Waveform shape);
    void ClearAudio();
    const WAVEFORMATEX& Format() const { return m_format; }
    const std::vector<BYTE>& AudioData() const { return m_audio; }

    CQVDOMemKey& Keys(KeyList list) { return m_keys[(size_t)list]; }
    CQVDOMemComic& Comic() { return m_comic; }
    CStringArray& ClipNames() { return m_clipNames; }

    // The record to bind; NULL words for a clip without audio.
    _QVDOMemClip* Record() { return &m_record; }

private:
    void Link();

    WAVEFORMATEX m_format{};
    std::vector<BYTE> m_audio;
    _QVDOMemWave m_wave{};
    std::array<CQVDOMemKey, KEY_LIST_COUNT> m_keys;
    CQVDOMemComic m_comic;
    CStringArray m_clipNames;
    _QVDOMemClip m_record{};
};
