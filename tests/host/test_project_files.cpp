/*
 * Checks how a clip state is saved and loaded: as JSON with the sound in a WAV file beside it, as
 * audio read through libsndfile, and as the built-in default project. A failed open through CApp
 * is expected to name its cause and leave the open document as it was. Saving through CApp is
 * expected to clear the modified mark in the title. Clip files are parsed from raw byte images in
 * an old chunked layout and in the layout WriteClipFile produces. FillClip gives every part of a
 * clip a distinct value, so a part that is dropped or mixed up changes the comparison.
 */
#include "host/app/App.h"
#include "host/document/AudioFile.h"
#include "host/document/ClipFile.h"
#include "host/document/DefaultProject.h"
#include "host/document/ProjectFile.h"
#include "tests/platform/temp_folder.h"

#include "qvplatform/headless.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sndfile.h>

namespace {

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SameKeys(const ClipState& a, const ClipState& b) {
    // The loop walks a's lists and indexes b by the same position, so both states must hold the
    // same number of lists. The per-list overload decides whether two lists match.
    for (size_t l = 0; l < a.keys.size(); ++l) {
        if (!SameKeys(a.keys[l], b.keys[l]))
            return false;
    }
    return true;
}

// A project with something in every part: 8-bit stereo audio, keys in every list, templates,
// the clip library and the z-order.
void FillClip(CProjectClip& clip) {
    // The audio is 8-bit stereo, so the round trip exercises a format other than 16-bit mono.
    clip.SynthesizeAudio(11025, 8, 2, 11025 * 2, Waveform::Ramp);
    for (int l = 0; l < KEY_LIST_COUNT; ++l) {
        _QVDOMEMFloatKeyEdit k{};
        // Each list gets its own time and value (for example, list 3 gets time 300 and fValue[0]
        // 0.75), so keys moved between lists would fail the comparison. The negative fValue[9]
        // checks that the sign survives.
        k.dwMask = 255;
        k.dwTime = 100u * (DWORD)l;
        k.fValue[0] = 0.25f * (float)l;
        k.fValue[9] = -1.5f;
        // Only the Motion list carries a length and only the Head list carries the flag, so a
        // length or flag written to the wrong list would show.
        k.dwLength = (KeyList)l == KeyList::Motion ? 700 : 0;
        k.dwFlags = (KeyList)l == KeyList::Head ? QVDOMEM_KEY_NO_RANGE_SELECT : 0;
        clip.Keys((KeyList)l).AddKey(&k);
    }
    clip.SetTemplates({{400, 256}, {900, 128}});
    // The name contains a non-ASCII character, so the wide-text round trip through the file is
    // covered.
    clip.AddLibraryClip(L"Nod \u00e9", MotionClipInfo{700, "clips/nod.qvclip"});
    clip.SetComicExFront(0);
}

} // namespace

TEST(ProjectFile, SavesAndLoadsEveryPartOfAClip) {
    TempFolder dir;
    CProjectClip clip;
    FillClip(clip);
    std::string error;
    const ClipState saved = clip.State();
    // Saving talk.json also writes the sound to talk.wav in the same folder.
    ASSERT_TRUE(SaveProjectFile(dir.Os("talk.json"), saved, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "talk.wav"));

    ClipState loaded;
    ASSERT_TRUE(LoadProjectFile(dir.Os("talk.json"), loaded, error)) << error;
    EXPECT_TRUE(SameKeys(saved, loaded));
    // The audio buffers are compared by content, not by pointer.
    EXPECT_EQ(*loaded.audio, *saved.audio);
    EXPECT_EQ(loaded.format.wBitsPerSample, 8);
    EXPECT_EQ(loaded.format.nChannels, 2);
    EXPECT_EQ(loaded.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(loaded.templates, saved.templates);
    EXPECT_EQ(loaded.clipNames, saved.clipNames);
    EXPECT_EQ(loaded.clipInfo, saved.clipInfo);
    EXPECT_EQ(loaded.comicExFront, 0);
}

TEST(ProjectFile, ReadsOtherSoundFormatsAs16BitPcm) {
    TempFolder dir;
    PcmAudio pcm;
    std::string error;
    CProjectClip clip;
    clip.SynthesizeAudio(22050, 16, 1, 22050 * 2, Waveform::Tone);
    // 24-bit source: what libsndfile reads comes out 16-bit.
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SNDFILE* f = sf_open(dir.Os("deep.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    const auto& d = clip.AudioData();
    // For this mono 16-bit buffer, the byte count divided by 2 is the number of frames. libsndfile
    // widens the shorts into the 24-bit file and narrows them again on reading, so the samples
    // come back unchanged.
    sf_writef_short(f, reinterpret_cast<const short*>(d.data()), (sf_count_t)d.size() / 2);
    sf_close(f);
    ASSERT_TRUE(LoadAudioFile(dir.Os("deep.wav"), pcm, error)) << error;
    EXPECT_EQ(pcm.format.wBitsPerSample, 16);
    EXPECT_EQ(pcm.data, d);
}

// Describes one bad-project case: its test name, the text to write as project.json, and a fragment
// the error message must contain.
struct Refusal {
    const char* name;
    std::string project;  // text of project.json ("" leaves it out)
    const char* mentions; // what the message must name
};

class ProjectRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ProjectRefusal, SaysWhyAndKeepsTheOpenDocument) {
    const Refusal r = GetParam();
    TempFolder dir;
    CProjectClip sample;
    FillClip(sample);
    std::string error;
    ASSERT_TRUE(SaveProjectFile(dir.Os("good.json"), sample.State(), error)) << error;
    WriteText(dir.Os("noise.wav"), "this is not sound at all, just text");
    const std::string good = ReadText(dir.Os("good.json"));
    std::string text = r.project;
    // Two forms of the text are special. "truncated" keeps the first half of a good project, and
    // "good:FROM=TO" edits the good project.
    if (text == "truncated")
        text = good.substr(0, good.size() / 2);
    else if (text.rfind("good:", 0) == 0) {
        // "good:FROM=TO" replaces one piece of the good project.
        const size_t eq = text.find('=');
        // The source text runs from after the five characters of "good:" to the first '='. For
        // example, "good:good.wav=gone.wav" gives FROM "good.wav" and TO "gone.wav", so FROM
        // itself can never contain '='.
        const std::string from = text.substr(5, eq - 5), to = text.substr(eq + 1);
        text = good;
        // Only the first occurrence of FROM is replaced.
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    WriteText(dir.Os("project.json"), text);

    qvheadless::Reset();
    CApp app;
    ASSERT_TRUE(app.OpenDefault(error)) << error;
    // The viseme count and audio size are taken from the default document before the failing open,
    // so the later checks can show that nothing was replaced.
    const size_t visemes = app.Clip().Keys(KeyList::Viseme).GetKeyCount();
    const size_t bytes = app.Clip().AudioData().size();
    EXPECT_FALSE(app.Open(dir.Os("project.json"), error));
    EXPECT_NE(error.find(r.mentions), std::string::npos) << error;
    EXPECT_EQ((size_t)app.Clip().Keys(KeyList::Viseme).GetKeyCount(), visemes);
    EXPECT_EQ(app.Clip().AudioData().size(), bytes);
    // The built-in document has no file path, so an empty path after the failed open shows the bad
    // file was not adopted.
    EXPECT_TRUE(app.Path().empty());
}

// A relative path that leaves the folder and an absolute path are both expected to be refused with
// the same wording. The BadKeyTime case makes the first "time": 0 negative, and the error is
// expected to name the JSON path of that key.
INSTANTIATE_TEST_SUITE_P(
    EachBadProject, ProjectRefusal,
    ::testing::Values(
        Refusal{"Corrupt", "{\"format\": \"qvtimeline project\", \"version\": 1,,}", "byte"},
        Refusal{"Truncated", "truncated", "cut short"},
        Refusal{"NotAProject", "[1, 2, 3]", "not a project"},
        Refusal{"Newer", "good:\"version\": 1=\"version\": 7", "newer version"},
        Refusal{"MissingAudio", "good:good.wav=gone.wav", "gone.wav"},
        Refusal{"UnsupportedAudio", "good:good.wav=noise.wav", "noise.wav"},
        Refusal{"AudioOutsideTheFolder", "good:good.wav=../good.wav", "project's folder"},
        Refusal{"AbsoluteAudioPath", "good:good.wav=/etc/passwd", "project's folder"},
        Refusal{"TemplateWithoutDuration", "good:\"duration\": 900=\"durationx\": 900", "duration"},
        Refusal{"BadKeyTime", "good:\"time\": 0=\"time\": -4", "keys.head[0].time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFile, TheBuiltInProjectHasSpeechAndKeysOnEveryRow) {
    ClipState s;
    std::string error;
    ASSERT_TRUE(LoadDefaultProject(s, error)) << error;
    ASSERT_TRUE(s.audio);
    // Duration in seconds is bytes divided by bytes per second. For example, 16-bit mono at 16000
    // Hz is 32000 bytes per second, so 96000 bytes is 3 seconds.
    const double seconds = (double)s.audio->size() / s.format.nAvgBytesPerSec;
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 10.0);
    for (int l = 0; l < KEY_LIST_COUNT; ++l)
        EXPECT_FALSE(s.keys[(size_t)l].empty()) << KeyListName((KeyList)l);
    EXPECT_GT(s.keys[(size_t)KeyList::Viseme].size(), 10u);
    EXPECT_FALSE(s.clipNames.empty());
    EXPECT_FALSE(s.templates.empty());
}

TEST(ProjectFile, IsNeverSavedOverItsOwnSound) {
    TempFolder dir;
    CProjectClip clip;
    FillClip(clip);
    std::string error;
    // A project at talk.json keeps its sound in talk.wav, so a project named take.wav would share
    // its sound's name. The save is expected to fail, name the file, and write nothing.
    EXPECT_FALSE(SaveProjectFile(dir.Os("take.wav"), clip.State(), error));
    EXPECT_NE(error.find("take.wav"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.Os("take.wav")));
}

TEST(ProjectFile, SaveMarksTheDocumentUnmodified) {
    TempFolder dir;
    qvheadless::Reset();
    CApp app;
    std::string error;
    ASSERT_TRUE(app.OpenDefault(error)) << error;
    CWnd* host = qvheadless::CreateHost(800, 300);
    app.CreateFrame(host, CRect(0, 0, 800, 300));
    // A z-order event sent through the frame changes the document, so the title gains the leading
    // '*'.
    app.Frame()->OnEvent(TMEV_ZORDER, 7, 0, 0);
    EXPECT_EQ(app.Title().front(), '*');
    EXPECT_FALSE(app.Save(error)); // the built-in project has no file
    ASSERT_TRUE(app.SaveAs(dir.Os("mine.json"), error)) << error;
    // After SaveAs, the title is the file name with no '*'.
    EXPECT_EQ(app.Title(), "mine.json - qvtimeline");
    // Handling this key moves the document away from the state just saved, so the '*' returns.
    EXPECT_TRUE(app.OnKey('Z', true, false));
    EXPECT_EQ(app.Title().front(), '*');
    // The frame is destroyed before the headless layer is reset.
    app.DestroyFrame();
    qvheadless::Reset();
}

// Pairs a named byte image with whether parsing should accept it and which kind of clip it should
// report.
struct ClipFileCase {
    const char* name;
    std::vector<BYTE> bytes;
    bool accepted;
    ClipFileKind kind;
};

std::vector<BYTE> Bytes(std::initializer_list<int> v) {
    // Each int is narrowed to a BYTE, so byte images can be written as short literal lists.
    return std::vector<BYTE>(v.begin(), v.end());
}

// The file is an eight-byte "MCP" header, then an "xyz" chunk that the parser must skip, then an
// "AM8" header followed by a 36-byte record. Four 16-bit values start at offset 12 of the record,
// and a 32-bit length sits at offset 28.
std::vector<BYTE> OldLayoutFile() {
    // Header, a chunk passed over by its skip length, then a 36-byte record.
    std::vector<BYTE> b = Bytes({'M', 'C', 'P', 0, 0, 0, 0, 0});
    const auto chunk = Bytes({'x', 'y', 'z', 0, 99, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4});
    b.insert(b.end(), chunk.begin(), chunk.end());
    const auto head = Bytes({'A', 'M', '8', 0, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    b.insert(b.end(), head.begin(), head.end());
    std::vector<BYTE> record(36, 0);
    const int16_t values[] = {2, 256, 0, -1};
    for (int i = 0; i < 4; ++i) {
        // The low byte is stored first. Casting to uint16_t before the shift turns -1 into 0xFFFF,
        // so both of its bytes are 0xFF, and 256 is stored as 0x00 then 0x01.
        record[12 + 2 * i] = (BYTE)(values[i] & 0xFF);
        record[13 + 2 * i] = (BYTE)((uint16_t)values[i] >> 8);
    }
    record[28] = 0xE8; // dwLength 1000
    record[29] = 0x03;
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

TEST(ClipFile, ReadsBothRecordLayoutsAndRefusesWhatIsNotAClip) {
    ClipFileKind kind;
    _QVDOMEMFloatKeyEdit key{};
    std::string error;
    ASSERT_TRUE(ParseClipFile(OldLayoutFile(), kind, key, error)) << error;
    EXPECT_EQ(kind, ClipFileKind::MotionClip);
    // The four values at record offset 12 land in fValue[2] to fValue[5] as floats, so the sign of
    // -1 survives the widening.
    EXPECT_EQ(key.fValue[2], 2.0f);
    EXPECT_EQ(key.fValue[3], 256.0f);
    EXPECT_EQ(key.fValue[5], -1.0f);
    EXPECT_EQ(key.dwLength, 1000u);

    _QVDOMEMFloatKeyEdit written{};
    written.dwTime = 5;
    written.fValue[7] = 1.25f;
    written.dwLength = 640;
    written.dwFlags = 4;
    // A key written by WriteClipFile is parsed back, so the two functions must agree on the
    // layout, including length and flags.
    ASSERT_TRUE(ParseClipFile(WriteClipFile(written), kind, key, error)) << error;
    EXPECT_EQ(key.fValue[7], 1.25f);
    EXPECT_EQ(key.dwLength, 640u);
    EXPECT_EQ(key.dwFlags, 4u);

    // An eight-byte header starting "cs3" is enough to be accepted as the Qvs kind.
    ASSERT_TRUE(ParseClipFile(Bytes({'c', 's', '3', 0, 0, 0, 0, 0}), kind, key, error));
    EXPECT_EQ(kind, ClipFileKind::Qvs);

    std::vector<BYTE> truncated = WriteClipFile(written);
    truncated.resize(truncated.size() - 10);
    // Each image is expected to be refused with a message. They are: an unknown eight-byte header,
    // a three-byte header, a header with an unknown tag, a lowercase "mcp" header with nothing
    // after it, and a written clip cut 10 bytes short.
    for (const std::vector<BYTE>& bad :
         {Bytes({'w', 'a', 'v', 'e', 'f', 'o', 'r', 'm'}), Bytes({'m', 'c', 'p'}),
          Bytes({'x', 'y', 0, 0, 0, 0, 0, 0}), Bytes({'m', 'c', 'p', 0, 0, 0, 0, 0}), truncated}) {
        error.clear();
        EXPECT_FALSE(ParseClipFile(bad, kind, key, error));
        EXPECT_FALSE(error.empty());
    }
}
