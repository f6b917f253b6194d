/*
 * Reads and writes project files as JSON. Reading parses the text, and Read then walks the
 * document with small checkers that throw Bad with a location. ParseProject turns that into the
 * error string. Index checks run once the templates, clips and keys are read, and only then is the
 * named audio handed to the AudioSource. Writing builds the same fields from a ClipState, and
 * saving writes the WAV first, then replaces the project text atomically.
 */
#include "ProjectFile.h"

#include "AudioFile.h"
#include "FileBytes.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* FORMAT_NAME = "qvtimeline project";
// Projects are text of modest size; larger files are refused before parsing.
constexpr uint64_t MAX_PROJECT_BYTES = 256u << 20;

// A wrong value found while reading, with the place it was found.
struct Bad {
    // Already carries the location, so it is shown as it stands.
    std::string message;
};

// Also throws for a value that is not an object, so callers can pass any list element unchecked.
const json& Field(const json& obj, const char* name, const std::string& at) {
    if (!obj.is_object() || !obj.contains(name))
        throw Bad{at + ": missing \"" + name + "\""};
    return obj.at(name);
}

// NaN and infinities are rejected before the bounds are tested, and both bounds are inclusive.
double Number(const json& v, const std::string& at, double lo, double hi) {
    if (!v.is_number())
        throw Bad{at + ": expected a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        throw Bad{at + ": out of range"};
    return d;
}

// Only JSON integers pass: 3.0 is refused even though it is whole. A negative integer is refused
// before the unsigned read.
uint64_t Whole(const json& v, const std::string& at, uint64_t hi) {
    if (!v.is_number_integer() && !v.is_number_unsigned())
        throw Bad{at + ": expected a whole number"};
    if (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0)
        throw Bad{at + ": out of range"};
    const uint64_t u = v.get<uint64_t>();
    if (u > hi)
        throw Bad{at + ": out of range"};
    return u;
}

std::string Text(const json& v, const std::string& at) {
    if (!v.is_string())
        throw Bad{at + ": expected a string"};
    return v.get<std::string>();
}

// dwMask is set to 255, as ReadRecord does for clip files. Values that are left out stay zero, so
// [1, 2] fills only fValue[0] and fValue[1], and length and flags default to zero. The float
// bounds keep the narrowing cast finite.
_QVDOMEMFloatKeyEdit ReadKey(const json& k, const std::string& at) {
    _QVDOMEMFloatKeyEdit key{};
    key.dwMask = 255;
    key.dwTime = (DWORD)Whole(Field(k, "time", at), at + ".time", 0xFFFFFFFFu);
    const json& values = Field(k, "values", at);
    if (!values.is_array() || values.size() > 10)
        throw Bad{at + ".values: expected up to ten numbers"};
    for (size_t i = 0; i < values.size(); ++i)
        key.fValue[i] =
            (float)Number(values[i], at + ".values[" + std::to_string(i) + "]",
                          -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    if (k.contains("length"))
        key.dwLength = (DWORD)Whole(k.at("length"), at + ".length", 0xFFFFFFFFu);
    if (k.contains("flags"))
        key.dwFlags = (DWORD)Whole(k.at("flags"), at + ".flags", 0xFFFFFFFFu);
    return key;
}

json WriteKey(const _QVDOMEMFloatKeyEdit& key) {
    json values = json::array();
    // Trailing zeros are left out to keep projects readable.
    int used = 10;
    // Values 1, 0, 2 followed by seven zeros are written as [1, 0, 2], which ReadKey reads back to
    // the same key.
    while (used > 0 && key.fValue[used - 1] == 0.0f)
        --used;
    for (int i = 0; i < used; ++i)
        values.push_back(key.fValue[i]);
    json k = {{"time", key.dwTime}, {"values", values}};
    // A zero length and zero flags are left out, which matches ReadKey's defaults.
    if (key.dwLength)
        k["length"] = key.dwLength;
    if (key.dwFlags)
        k["flags"] = key.dwFlags;
    return k;
}

// Keys whose values index the templates or the clip library must name an entry: the rows
// read those indexes unchecked.
void CheckIndexes(const ClipState& s, const std::string& where) {
    // value is the fValue slot that holds the index.
    auto check = [&](KeyList list, int value, size_t count, const char* what) {
        const auto& keys = s.keys[(size_t)list];
        for (size_t i = 0; i < keys.size(); ++i) {
            const float v = keys[i].fValue[value];
            // Only motion keys are checked for a negative index.
            if (list == KeyList::Motion && v < 0)
                throw Bad{where + ": keys." + KeyListName(list) + "[" + std::to_string(i) +
                          "]: negative clip index"};
            // With two templates, a comic key whose slot 2 holds 2.0 fails as naming template 2 of
            // 2.
            if (v >= (float)count)
                throw Bad{where + ": keys." + KeyListName(list) + "[" + std::to_string(i) +
                          "] names " + what + " " + std::to_string((int)v) + " of " +
                          std::to_string(count)};
        }
    };
    check(KeyList::Comic, 2, s.templates.size(), "template");
    check(KeyList::ComicEx, 2, s.templates.size(), "template");
    check(KeyList::Motion, 5, s.clipNames.size(), "clip");
}

void Read(const json& doc, const std::string& where, const AudioSource& audio, ClipState& s) {
    // value() falls back to an empty string when format is absent, and that then fails the match.
    if (!doc.is_object() || doc.value("format", "") != FORMAT_NAME)
        throw Bad{where + ": not a project file"};
    // A number over 2^30 fails as out of range before the newer-version check. Versions 1 to
    // PROJECT_VERSION are read.
    const uint64_t version = Whole(Field(doc, "version", where), where + ": version", 1u << 30);
    if (version > PROJECT_VERSION)
        throw Bad{where + ": made by a newer version (project version " + std::to_string(version) +
                  ", this program reads up to " + std::to_string(PROJECT_VERSION) + ")"};
    if (version < 1)
        throw Bad{where + ": version 0 is not a project version"};

    if (doc.contains("templates")) {
        const json& list = doc.at("templates");
        if (!list.is_array())
            throw Bad{where + ": templates: expected a list"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + ": templates[" + std::to_string(i) + "]";
            ComicTemplate t;
            // duration is required and must fit a WORD. speed, when given, must be 1 to 32767, and
            // otherwise it stays the normal speed.
            t.durationMs = (WORD)Whole(Field(list[i], "duration", at), at + ".duration", 0xFFFF);
            if (list[i].contains("speed"))
                t.speed = (short)Number(list[i].at("speed"), at + ".speed", 1, 32767);
            s.templates.push_back(t);
        }
    }
    if (doc.contains("motionClips")) {
        const json& list = doc.at("motionClips");
        if (!list.is_array())
            throw Bad{where + ": motionClips: expected a list"};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = where + ": motionClips[" + std::to_string(i) + "]";
            // A name and its info are pushed together, which keeps clipNames and clipInfo the same
            // length and aligned index for index.
            s.clipNames.push_back(
                CString::FromUtf8(Text(Field(list[i], "name", at), at + ".name")));
            MotionClipInfo info;
            info.cycleMs = (DWORD)Whole(Field(list[i], "cycle", at), at + ".cycle", 0xFFFFFFFFu);
            if (list[i].contains("file"))
                info.file = Text(list[i].at("file"), at + ".file");
            s.clipInfo.push_back(info);
        }
    }
    if (doc.contains("keys")) {
        const json& keys = doc.at("keys");
        if (!keys.is_object())
            throw Bad{where + ": keys: expected an object"};
        // Keys are appended in the file's order, and ReadKey does not sort them.
        for (const auto& [name, list] : keys.items()) {
            KeyList which;
            if (!KeyListFromName(name, which))
                throw Bad{where + ": keys: unknown key list \"" + name + "\""};
            if (!list.is_array())
                throw Bad{where + ": keys." + name + ": expected a list"};
            for (size_t i = 0; i < list.size(); ++i)
                s.keys[(size_t)which].push_back(
                    ReadKey(list[i], where + ": keys." + name + "[" + std::to_string(i) + "]"));
        }
    }
    if (doc.contains("comicExFront"))
        s.comicExFront = (int)Whole(doc.at("comicExFront"), where + ": comicExFront", 1);
    // Runs after all three sections are read, whatever their order in the file. It also runs
    // before the audio, so a bad index fails without decoding any sound.
    CheckIndexes(s, where);

    // audio is required, and the source fills the state's format and audio.
    const std::string name = Text(Field(doc, "audio", where), where + ": audio");
    std::string error;
    if (!audio(name, s, error))
        throw Bad{"audio \"" + name + "\" of " + where + ": " + error};
}

// A plain relative path that stays inside the project's folder.
bool InsideFolder(const std::string& name) {
    // Rejects empty, absolute and rooted names and any ".." component: "sub/take.wav" passes,
    // while "../take.wav" and "/tmp/take.wav" do not.
    const fs::path p(name);
    if (name.empty() || p.is_absolute() || p.has_root_name())
        return false;
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

} // namespace

bool ParseProject(const std::string& text, const std::string& where, const AudioSource& audio,
                  ClipState& state, std::string& error) {
    // The state is cleared first so that Read's push_back calls start from empty lists.
    state = ClipState{};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // e.byte is the parser's position in the text.
        error = where + ": not a valid project (damaged or cut short at byte " +
                std::to_string(e.byte) + ")";
        return false;
    }
    try {
        Read(doc, where, audio, state);
    } catch (const Bad& bad) {
        error = bad.message;
        return false;
    } catch (const json::exception& e) {
        error = where + ": " + e.what();
        return false;
    }
    return true;
}

std::string FormatProject(const ClipState& state, const std::string& audioName) {
    // Every key list, the templates and the motionClips list are written even when empty.
    json doc = {{"format", FORMAT_NAME}, {"version", PROJECT_VERSION}, {"audio", audioName}};
    doc["comicExFront"] = state.comicExFront;
    json templates = json::array();
    for (const ComicTemplate& t : state.templates)
        templates.push_back({{"duration", t.durationMs}, {"speed", t.speed}});
    doc["templates"] = templates;
    json clips = json::array();
    for (size_t i = 0; i < state.clipNames.size(); ++i) {
        // A name without an info entry is written with a zero cycle and no file.
        const MotionClipInfo info =
            i < state.clipInfo.size() ? state.clipInfo[i] : MotionClipInfo{};
        json c = {{"name", state.clipNames[i].Utf8()}, {"cycle", info.cycleMs}};
        if (!info.file.empty())
            c["file"] = info.file;
        clips.push_back(c);
    }
    doc["motionClips"] = clips;
    json keys = json::object();
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        json list = json::array();
        for (const _QVDOMEMFloatKeyEdit& k : state.keys[(size_t)l])
            list.push_back(WriteKey(k));
        keys[KeyListName((KeyList)l)] = list;
    }
    doc["keys"] = keys;
    // Uses one-space indentation and ends with a final newline.
    return doc.dump(1) + "\n";
}

bool LoadProjectFile(const std::string& path, ClipState& state, std::string& error) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, MAX_PROJECT_BYTES, bytes, error))
        return false;
    // Audio names are resolved against the project file's folder.
    const fs::path folder = fs::path(path).parent_path();
    auto audio = [&](const std::string& name, ClipState& s, std::string& why) {
        if (!InsideFolder(name)) {
            why = "must be a file in the project's folder";
            return false;
        }
        PcmAudio pcm;
        if (!LoadAudioFile((folder / name).string(), pcm, why))
            return false;
        s.format = pcm.format;
        s.audio = std::make_shared<const std::vector<BYTE>>(std::move(pcm.data));
        return true;
    };
    // The file path serves as where in the messages.
    return ParseProject(std::string(bytes.begin(), bytes.end()), path, audio, state, error);
}

bool SaveProjectFile(const std::string& path, const ClipState& state, std::string& error) {
    const fs::path p(path);
    // A project saved as take.json gets take.wav beside it.
    const std::string audioName = p.stem().string() + ".wav";
    const fs::path audioPath = p.parent_path() / audioName;
    // The project would be written over the sound it names, and the sound lost.
    if (p.filename() == audioPath.filename()) {
        error = "cannot save a project as " + p.filename().string() + ": its sound goes there";
        return false;
    }
    // An empty buffer used when the state holds no audio, so that an empty WAV is still written.
    static const std::vector<BYTE> none;
    // The WAV is written before the project, so a failed project write leaves the new WAV beside
    // the old project.
    if (!SaveWavFile(audioPath.string(), state.format, state.audio ? *state.audio : none, error))
        return false;
    return WriteFileAtomically(path, FormatProject(state, audioName), error);
}
