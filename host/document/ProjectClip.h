#pragma once

// A host's clip: audio, the nine key lists, comic templates and motion clip names, and the clip
// record handed to the timeline.

#include "qvdatalib/QVDOMemComic.h"
#include "qvdatalib/QVDOMemKey.h"
#include "qvdatalib/QVDOMemRecords.h"
#include "qvplatform/cstring.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

enum class KeyList { Head, Eyes, Shoulder, Camera, Viseme, Expression, Motion, Comic, ComicEx };
constexpr int KEY_LIST_COUNT = 9;

// The script and project name of a key list ("head", "comicex" ...), and back; false for an
// unknown name.
const char* KeyListName(KeyList list);
bool KeyListFromName(const std::string& name, KeyList& list);

enum class Waveform { Silence, Tone, Ramp };

// What the host knows of a motion clip besides its name: the length of one cycle and the clip
// file it came from (empty for clips made on the timeline).
struct MotionClipInfo {
    DWORD cycleMs = 0;
    std::string file;
    bool operator==(const MotionClipInfo&) const = default;
};

// A comic template as the host keeps it: one play's length and its speed (256 = normal).
struct ComicTemplate {
    WORD durationMs = 0;
    short speed = QVDOMEM_SPEED_NORMAL;
    bool operator==(const ComicTemplate&) const = default;
};

// Everything a clip holds, by value: what undo keeps and what a project file loads into.
// The audio is shared, never changed in place, so a state costs no copy of it.
struct ClipState {
    WAVEFORMATEX format{};
    std::shared_ptr<const std::vector<BYTE>> audio;
    std::array<std::vector<_QVDOMEMFloatKeyEdit>, KEY_LIST_COUNT> keys;
    std::vector<ComicTemplate> templates;
    std::vector<CString> clipNames;
    std::vector<MotionClipInfo> clipInfo;
    int comicExFront = 1;
};

// The keys of a list in time order.
std::vector<_QVDOMEMFloatKeyEdit> ReadKeys(CQVDOMemKey& keys);
// Byte for byte, so that a NaN stored in a key still equals itself.
bool SameKeys(const std::vector<_QVDOMEMFloatKeyEdit>& a,
              const std::vector<_QVDOMEMFloatKeyEdit>& b);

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
    const std::vector<BYTE>& AudioData() const { return *m_audio; }
    std::shared_ptr<const std::vector<BYTE>> SharedAudio() const { return m_audio; }

    CQVDOMemKey& Keys(KeyList list) { return m_keys[(size_t)list]; }
    CQVDOMemComic& Comic() { return m_comic; }
    CStringArray& ClipNames() { return m_clipNames; }
    // Entry i describes clip name i; names added without it read as a default entry.
    MotionClipInfo ClipInfo(int index) const;
    // Appends a clip to the library and gives its index.
    int AddLibraryClip(const CString& name, const MotionClipInfo& info);
    void SetTemplates(const std::vector<ComicTemplate>& templates);
    std::vector<ComicTemplate> Templates();

    // The z-order of the second comic row (1 front, 0 back).
    int ComicExFront() const { return m_comicExFront; }
    void SetComicExFront(int front) { m_comicExFront = front; }

    ClipState State();
    void Restore(const ClipState& state);

    // The record to bind; NULL words for a clip without audio.
    _QVDOMemClip* Record() { return &m_record; }

private:
    void Link();

    WAVEFORMATEX m_format{};
    std::shared_ptr<const std::vector<BYTE>> m_audio;
    _QVDOMemWave m_wave{};
    std::array<CQVDOMemKey, KEY_LIST_COUNT> m_keys;
    CQVDOMemComic m_comic;
    CStringArray m_clipNames;
    std::vector<MotionClipInfo> m_clipInfo;
    int m_comicExFront = 1;
    _QVDOMemClip m_record{};
};
