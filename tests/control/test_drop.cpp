/*
 * Builds clip and scene files byte by byte in a temporary folder and checks how the timeline frame
 * loads them for a drag, and how a drag and drop behaves. LoadDragFile tells the kind of file by
 * its 8-byte header tag. For a clip file it walks the chunks after the header until it finds a
 * clip record, which it turns into one float key. The drag tests go through DragEnter, DragOver,
 * Drop and DragLeave of the headless platform: hovering puts a temporary key into the motion clip
 * list, and leaving, dropping, leaving the drop limit or destroying the frame takes it out again.
 * DropTest adds helpers that write files, load them and read the motion keys back as raw bytes for
 * exact comparison.
 */
#include "EditingFixture.h"

#include "host/scene/SceneRunner.h"
#include "qvdatalib/QVDOMemKey.h"
#include "tests/platform/temp_folder.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v least significant byte first, so 0x0A0B0C0D is written as 0D 0C 0B 0A; every length,
// time and float field the tests build goes through it.
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// Returns the 8-byte file header with the tag copied in and the rest zero. At most 8 tag bytes are
// copied, so "mcpmcpmc" fills the header with no zero after it.
Bytes Header(const char* tag) {
    Bytes b(8, 0);
    std::memcpy(b.data(), tag, std::min<size_t>(std::strlen(tag), 8));
    return b;
}

// Appends a 16-byte chunk header: the first four bytes of tag, the data length, the skip length
// and a zero word. No chunk data is written, so callers append it themselves. The tag must have at
// least four bytes, which is why a record tag elsewhere is "am8 " with a trailing space.
void PutChunk(Bytes& b, const char* tag, uint32_t dataBytes, uint32_t skip) {
    b.insert(b.end(), tag, tag + 4);
    PutU32(b, dataBytes);
    PutU32(b, skip);
    PutU32(b, 0);
}

// The older 36-byte clip record.
Bytes OlderRecord(uint32_t time, std::initializer_list<int16_t> values, uint32_t length,
                  uint32_t flags) {
    // Layout: time at offset 0, 0xEE filler up to offset 12, each value as a little-endian int16
    // from offset 12, zeros up to 28, then length and flags, 36 bytes in all; eight values exactly
    // fill offsets 12 to 27.
    Bytes b;
    PutU32(b, time);
    b.resize(12, 0xEE);
    for (int16_t v : values) {
        b.push_back((uint8_t)(v & 0xFF));
        b.push_back((uint8_t)((uint16_t)v >> 8));
    }
    b.resize(28, 0);
    PutU32(b, length);
    PutU32(b, flags);
    return b;
}

// The current 52-byte clip record.
Bytes CurrentRecord(uint32_t time, const float (&values)[10], uint32_t length, uint32_t flags) {
    // Layout: time, the ten floats as their raw bit patterns, then length and flags, 4 + 40 + 4 +
    // 4 = 52 bytes.
    Bytes b;
    PutU32(b, time);
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        PutU32(b, bits);
    }
    PutU32(b, length);
    PutU32(b, flags);
    return b;
}

Bytes ClipFile(const Bytes& record, const char* tag = "mcp") {
    // A minimal clip file: the header, one record chunk whose data length is the record size and
    // whose skip length is zero, then the record itself.
    Bytes b = Header(tag);
    PutChunk(b, "AM8x", (uint32_t)record.size(), 0);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

class DropTest : public EditingTest {
protected:
    // Writes the bytes under name in the test's temp folder, replacing any earlier file of that
    // name, and returns the wide path the frame takes.
    CString Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(folder.Os(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        return folder.Wide(name);
    }

    struct Loaded {
        int result;
        int type;
        _QVDOMEMFloatKeyEdit key;
    };
    Loaded Load(const CString& path) {
        // Starts from zero result, zero type and an empty key, so anything LoadDragFile does not
        // write still compares predictably.
        Loaded l{0, 0, {}};
        l.result = frame->LoadDragFile(path, l.key, l.type);
        return l;
    }

    // Every key of the motion clip list in time order.
    std::vector<std::vector<uint8_t>> MotionKeys() {
        // Walks handles from FindKey(0, QVDOMEM_FIND_FIRST) through NextKey until a negative
        // handle, copying each key's raw bytes. Comparing two snapshots this way catches a change
        // in any field.
        std::vector<std::vector<uint8_t>> keys;
        CQVDOMemKey& list = clip.Keys(KeyList::Motion);
        for (int h = list.FindKey(0, QVDOMEM_FIND_FIRST); h >= 0; h = list.NextKey(h)) {
            // Zeroed before GetKey, so bytes the call leaves untouched are equal from one snapshot
            // to the next.
            _QVDOMEMFloatKeyEdit k{};
            list.GetKey(h, &k);
            const auto* p = reinterpret_cast<const uint8_t*>(&k);
            keys.emplace_back(p, p + sizeof k);
        }
        return keys;
    }

    // Sample of a frame x in the motion clip row's window.
    DWORD SampleAt(int x) {
        // Maps x linearly onto the row's sample window over the 880 pixels after the header: x =
        // HEADER_WIDTH gives m_nStartSample. With a window of 0..88000, x = HEADER_WIDTH + 440
        // gives 44000. The 64-bit range keeps range times the pixel offset from overflowing 32
        // bits.
        const CQVTMTrackBase* row = Track(TRACK_MOTION_CLIP);
        const int64_t range = (int64_t)row->m_nEndSample - row->m_nStartSample;
        return (DWORD)(range * (x - CQVTMFrame::HEADER_WIDTH) / 880 + row->m_nStartSample);
    }

    // Temporary folder holding every file a test writes; names passed to Os and Wide are relative
    // to it.
    TempFolder folder;
};

// Only the 8-byte header decides the kind. "mcp" matches in either case; cs0, CS2 and cs3 give a
// scene while cs1 is refused. A tag with an extra character, an empty tag, or one filling all 8
// bytes is refused with DRAG_TYPE_NONE.
TEST_F(DropTest, FileKindsAreToldByTheirTag) {
    const Bytes record = OlderRecord(0, {1}, 500, 0);
    struct Case {
        const char* tag;
        int result, type;
    };
    const Case cases[] = {
        {"mcp", 1, DRAG_TYPE_MOTION_CLIP}, {"MCP", 1, DRAG_TYPE_MOTION_CLIP},
        {"cs0", 1, DRAG_TYPE_QVS},         {"CS2", 1, DRAG_TYPE_QVS},
        {"cs3", 1, DRAG_TYPE_QVS},         {"cs1", 0, DRAG_TYPE_NONE},
        {"mcpx", 0, DRAG_TYPE_NONE},       {"", 0, DRAG_TYPE_NONE},
        {"mcpmcpmc", 0, DRAG_TYPE_NONE},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same file "kind", so only the header differs between loads;
        // the record is always the same valid older one.
        const Loaded l = Load(Write("kind", ClipFile(record, c.tag)));
        EXPECT_EQ(l.result, c.result) << c.tag;
        EXPECT_EQ(l.type, c.type) << c.tag;
    }
}

// An older 36-byte record becomes the float key; -1 coming back as -1 shows the int16 values are
// read as signed.
TEST_F(DropTest, OlderRecordsBecomeFloats) {
    const Loaded l =
        Load(Write("old.mcp", ClipFile(OlderRecord(1234, {2, 256, 0, -1, 7, 8, 9, 10}, 640, 3))));
    ASSERT_EQ(l.type, DRAG_TYPE_MOTION_CLIP);
    EXPECT_EQ(l.key.dwTime, 1234u);
    // The first two floats come out 0 although the record holds 0xEE filler at offsets 4 to 11, so
    // that filler is not read as values; the eight int16 values land in fValue[2] to fValue[9].
    const float expected[10] = {0, 0, 2, 256, 0, -1, 7, 8, 9, 10};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(l.key.fValue[i], expected[i]) << i;
    EXPECT_EQ(l.key.dwLength, 640u);
    EXPECT_EQ(l.key.dwFlags, 3u);
}

TEST_F(DropTest, ChunksBeforeTheRecordArePassedBySkipLength) {
    const float values[10] = {0.5f, 1, 3, 128, 0, 2, 0, 0, 0, -4};
    const Bytes record = CurrentRecord(77, values, 900, 1);
    Bytes file = Header("mcp");
    // The data length of another chunk means nothing: only its skip length counts.
    PutChunk(file, "info", 0xFFFFFF00, 4);
    file.insert(file.end(), {1, 2, 3, 4});
    // A record chunk of another length is passed over by its data length.
    PutChunk(file, "am8a", 40, 0);
    // The 0x55 filler gives this 40-byte chunk contents unlike the real record, so reading it as
    // the record would change the checked values.
    file.resize(file.size() + 40, 0x55);
    // The 52-byte record chunk comes last with skip length 0, so it is reached only by passing
    // both earlier chunks; its floats come back bit for bit.
    PutChunk(file, "am8b", 52, 0);
    file.insert(file.end(), record.begin(), record.end());

    const Loaded l = Load(Write("skip.mcp", file));
    ASSERT_EQ(l.type, DRAG_TYPE_MOTION_CLIP);
    EXPECT_EQ(l.key.dwTime, 77u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(l.key.fValue[i], values[i]) << i;
    EXPECT_EQ(l.key.dwLength, 900u);
    EXPECT_EQ(l.key.dwFlags, 1u);
}

TEST_F(DropTest, BrokenFilesEndTheReadCleanly) {
    // Each of these files has a valid header but no readable record. They are: an "info" chunk
    // with skip length 0 in front of a good record chunk, a skip length reaching past the end of
    // the file, a 52-byte record chunk with only 20 bytes after it, a chunk header cut off after
    // three bytes, and the header alone.
    Bytes zeroSkip = Header("mcp");
    PutChunk(zeroSkip, "info", 8, 0);
    const Bytes tail = ClipFile(OlderRecord(0, {1}, 500, 0));
    // tail.begin() + 8 leaves out the second file's header, so only its record chunk follows the
    // zero-skip chunk. The record is still not reached, so a zero skip ends the read.
    zeroSkip.insert(zeroSkip.end(), tail.begin() + 8, tail.end());
    Bytes beyond = Header("mcp");
    PutChunk(beyond, "info", 8, 0xFFFFFFF0);
    Bytes cutRecord = Header("mcp");
    PutChunk(cutRecord, "am8 ", 52, 52);
    cutRecord.resize(cutRecord.size() + 20, 1);
    Bytes cutChunk = Header("mcp");
    cutChunk.insert(cutChunk.end(), {'a', 'm', '8'});
    // Accepted as a motion clip file without a clip record: nothing to show while dragging.
    for (const Bytes& b : {zeroSkip, beyond, cutRecord, cutChunk, Header("mcp")}) {
        const Loaded l = Load(Write("broken.mcp", b));
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.type, DRAG_TYPE_NONE);
    }

    // A pipe, a directory, a missing file, /dev/zero, files shorter than the 8-byte header and a
    // null path are all refused with result 0. The test returning at all shows that loading
    // neither blocks on the pipe with no writer nor reads /dev/zero without end.
    ASSERT_EQ(mkfifo(folder.Os("pipe.mcp").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.Os("folder.mcp").c_str(), 0700), 0);
    const CString refused[] = {Write("short.mcp", Bytes{'m', 'c', 'p'}),
                               Write("empty.mcp", {}),
                               folder.Wide("pipe.mcp"),
                               folder.Wide("folder.mcp"),
                               folder.Wide("missing.mcp"),
                               L"/dev/zero"};
    for (const CString& path : refused)
        EXPECT_EQ(Load(path).result, 0) << path.Utf8();
    _QVDOMEMFloatKeyEdit key{};
    int type = 0;
    EXPECT_EQ(frame->LoadDragFile(nullptr, key, type), 0);
}

TEST_F(DropTest, ClipFilesNeedAudio) {
    // With the audio replaced by a synthesized one, the same valid clip file gives result 0 while
    // a scene header still gives DRAG_TYPE_QVS.
    const CString path = Write("clip.mcp", ClipFile(OlderRecord(0, {1}, 500, 0)));
    clip.SynthesizeAudio(44100, 16, 1, 40, Waveform::Tone);
    EXPECT_EQ(Load(path).result, 0);
    EXPECT_EQ(Load(Write("q.qvs", Header("cs2"))).type, DRAG_TYPE_QVS);
}

TEST_F(DropTest, DraggedClipFollowsThePointerAndLeavesNothingBehind) {
    // Clip keys at 500 and 4000 ms give the temporary key a place between them. The snapshot taken
    // before the drag is what DragLeave must restore byte for byte.
    AddKeys(TRACK_MOTION_CLIP, KeyList::Motion, {500, 4000}, 300);
    const auto before = MotionKeys();
    const CString path = Write("Walk.mcp", ClipFile(OlderRecord(0, {2, 256}, 800, 0)));
    // Cleared here so the check after DragLeave covers every event the whole drag raised.
    log.events.clear();

    // DragEnter only offers the file; DragOver loads it and inserts the temporary key, which
    // GetDragFileInfo then reports as loaded.
    EXPECT_EQ(qvheadless::DragEnter(300, 60, 0, {path}), DROPEFFECT_COPY);
    EXPECT_EQ(qvheadless::DragOver(400, 60, 0), DROPEFFECT_COPY);
    int loaded = 0, type = 0;
    frame->GetDragFileInfo(loaded, type);
    EXPECT_EQ(loaded, TRUE);
    EXPECT_EQ(type, DRAG_TYPE_MOTION_CLIP);
    auto during = MotionKeys();
    // The temporary key is the middle one of three. Its time is the sample under x = 400 turned
    // into ms at 44100 Hz, so sample 88200 would give 2000 ms.
    ASSERT_EQ(during.size(), 3u);
    _QVDOMEMFloatKeyEdit moved{};
    std::memcpy(&moved, during[1].data(), sizeof moved);
    EXPECT_EQ(moved.dwTime, (DWORD)((uint64_t)SampleAt(400) * 1000 / 44100));
    EXPECT_EQ(moved.dwMask, 255u);
    EXPECT_EQ(moved.fValue[5], -1.0f);
    EXPECT_EQ(moved.fValue[2], 2.0f);

    // Leaving removes the temporary key, raises no event, and resets the loaded flag and type.
    qvheadless::DragLeave();
    EXPECT_EQ(MotionKeys(), before);
    EXPECT_TRUE(log.events.empty());
    frame->GetDragFileInfo(loaded, type);
    EXPECT_EQ(loaded, FALSE);
    EXPECT_EQ(type, DRAG_TYPE_NONE);
}

// Checks what the host can see while it handles a drop.
class DropHost : public EventLog {
public:
    // Runs while a drop is reported: it reads the motion list's key count and copies the path from
    // the wide string pointer in lArg3 at that moment. It then hands the call to EventLog so the
    // event is logged as usual.
    int OnTimelineEvent(UINT nCode, long lArg1, DWORD dwArg2, long lArg3) override {
        if (nCode == TMEV_DROP_MOTION_CLIP || nCode == TMEV_DROP_QVS) {
            keyCount = keys->GetKeyCount();
            path = CString(reinterpret_cast<LPCWSTR>(lArg3));
        }
        return EventLog::OnTimelineEvent(nCode, lArg1, dwArg2, lArg3);
    }
    CQVDOMemKey* keys = nullptr;
    int keyCount = -1;
    CString path;
};

TEST_F(DropTest, DropsReportTheFileWithTheTemporaryKeyGone) {
    DropHost dropHost;
    dropHost.keys = &clip.Keys(KeyList::Motion);
    frame->RegistInterface(&dropHost);
    const CString clipPath = Write("Walk.mcp", ClipFile(OlderRecord(0, {1, 256}, 800, 0)));

    // DragOver at 350 loads the file and places the temporary key; the drop then reports the row
    // and the sample under x = 600, not under the last hover position.
    qvheadless::DragEnter(300, 60, 0, {clipPath});
    qvheadless::DragOver(350, 100, 0);
    EXPECT_TRUE(qvheadless::Drop(600, 120, 0));
    ASSERT_FALSE(dropHost.events.empty());
    const EventLog::Event& drop = dropHost.events.back();
    EXPECT_EQ(drop.code, TMEV_DROP_MOTION_CLIP);
    EXPECT_EQ(drop.a1, TRACK_MOTION_CLIP);
    EXPECT_EQ(drop.a2, SampleAt(600));
    EXPECT_EQ(dropHost.path, clipPath);
    // A key count of 0 at drop time shows the temporary key is removed before the host hears of
    // the drop; the drop also hands focus to the motion clip row.
    EXPECT_EQ(dropHost.keyCount, 0);
    EXPECT_EQ(CWnd::GetFocus(), Track(TRACK_MOTION_CLIP));

    // A dropped scene file raises one TMEV_DROP_QVS with zero row and sample; only the path is
    // passed on.
    const CString qvsPath = Write("Scene.qvs", Header("cs3"));
    dropHost.events.clear();
    qvheadless::DragEnter(300, 60, 0, {qvsPath});
    qvheadless::DragOver(310, 60, 0);
    EXPECT_TRUE(qvheadless::Drop(320, 60, 0));
    ASSERT_EQ(dropHost.events.size(), 1u);
    EXPECT_EQ(dropHost.events[0].code, TMEV_DROP_QVS);
    EXPECT_EQ(dropHost.events[0].a1, 0);
    EXPECT_EQ(dropHost.events[0].a2, 0u);
    EXPECT_EQ(dropHost.path, qvsPath);
    EXPECT_EQ(dropHost.keyCount, 0);
}

TEST_F(DropTest, WhatCannotBeCarriedIsNeverLoaded) {
    const CString clipPath = Write("Walk.mcp", ClipFile(OlderRecord(0, {1}, 800, 0)));
    const std::wstring tooLong =
        std::wstring(folder.Wide().GetString()) + L"/" + std::wstring(300, L'a') + L".mcp";
    struct Case {
        std::vector<CString> files;
        UINT keys;
        DROPEFFECT effect;
    };
    // Every case must leave the motion list empty, nothing loaded and no event on Drop. Ctrl held
    // refuses the drop. Two files or none are taken as a copy but never loaded. A path with a
    // 300-character name and a file with an unknown tag are refused.
    const Case cases[] = {
        {{clipPath}, MK_CONTROL, DROPEFFECT_NONE},
        {{clipPath, clipPath}, 0, DROPEFFECT_COPY},
        {{}, 0, DROPEFFECT_COPY},
        {{CString(tooLong.c_str())}, 0, DROPEFFECT_NONE},
        {{Write("text.mcp", Header("txt"))}, 0, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        log.events.clear();
        qvheadless::DragEnter(300, 60, c.keys, c.files);
        EXPECT_EQ(qvheadless::DragOver(400, 60, c.keys), c.effect);
        EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 0);
        // Preset to 1 so the checks show that GetDragFileInfo writes FALSE rather than leaving the
        // values as they were.
        int loaded = 1, type = 1;
        frame->GetDragFileInfo(loaded, type);
        EXPECT_EQ(loaded, FALSE);
        qvheadless::Drop(400, 60, c.keys);
        EXPECT_TRUE(log.events.empty());
    }

    // Letting go of Ctrl lets the same drag load the file.
    qvheadless::DragEnter(300, 60, 0, {clipPath});
    // Ctrl is read on each DragOver, not only at DragEnter. With it held the file stays unloaded;
    // without it the key appears, and leaving removes it again.
    EXPECT_EQ(qvheadless::DragOver(400, 60, MK_CONTROL), DROPEFFECT_NONE);
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 0);
    EXPECT_EQ(qvheadless::DragOver(400, 60, 0), DROPEFFECT_COPY);
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 1);
    qvheadless::DragLeave();
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 0);
}

TEST_F(DropTest, LeavingTheDropLimitCancelsTheDrag) {
    const CString path = Write("Walk.mcp", ClipFile(OlderRecord(0, {1}, 800, 0)));
    int* limit = frame->m_DropTarget.m_rcDropLimit;
    // The limit is four ints set directly on the drop target. y = 60 lies between 47 and 75 while
    // y = 100 lies outside, so the second DragOver leaves the limit and the third comes back into
    // it.
    limit[0] = 120, limit[1] = 47, limit[2] = 999, limit[3] = 75;
    qvheadless::DragEnter(300, 60, 0, {path});
    EXPECT_EQ(qvheadless::DragOver(300, 60, 0), DROPEFFECT_COPY);
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 1);
    // Outside the limit the effect is none and the temporary key is taken out; coming back loads
    // it again.
    EXPECT_EQ(qvheadless::DragOver(300, 100, 0), DROPEFFECT_NONE);
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 0);
    EXPECT_EQ(qvheadless::DragOver(300, 60, 0), DROPEFFECT_COPY);
    EXPECT_EQ(clip.Keys(KeyList::Motion).GetKeyCount(), 1);
    qvheadless::DragLeave();
}

TEST_F(DropTest, AFrameDestroyedMidDragTakesItsKeyAlong) {
    AddKeys(TRACK_MOTION_CLIP, KeyList::Motion, {1000}, 300);
    const auto before = MotionKeys();
    qvheadless::DragEnter(300, 60, 0, {Write("Walk.mcp", ClipFile(OlderRecord(0, {1}, 800, 0)))});
    qvheadless::DragOver(500, 60, 0);
    ASSERT_EQ(MotionKeys().size(), 2u);
    // Destroying the frame while its temporary key is in the list removes that key, leaving the
    // list as it was.
    frame.reset();
    EXPECT_EQ(MotionKeys(), before);
}

TEST_F(DropTest, HostDropRequestsGoStraightToTheHost) {
    const CString path = L"/somewhere/Clip.mcp";
    log.events.clear();
    // These calls raise the drop events straight away with the given sample and path pointer, with
    // no drag or file load involved.
    frame->DropMotionClip(1234, (long)(intptr_t)path.GetString());
    frame->DropQVS(0);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{TMEV_DROP_MOTION_CLIP, TRACK_MOTION_CLIP,
                                                         1234, (long)(intptr_t)path.GetString()},
                                                        {TMEV_DROP_QVS, 0, 0, 0}}));
}

TEST_F(DropTest, ScenesDragFilesAcrossTheFrame) {
    const std::string path = folder.Os("Walk.mcp");
    Write("Walk.mcp", ClipFile(OlderRecord(0, {1, 256}, 800, 0)));
    // The script binds audio, drags the file over x = 560, prints the motion keys, drops, and
    // prints them again. Its last line gives drag over one argument too many, to check the error
    // report.
    std::istringstream script("audio 44100 16 1 5000\n"
                              "register\n"
                              "bind\n"
                              "drag enter 300 60 " +
                              path +
                              "\n"
                              "drag over 560 60\n"
                              "print keys motion\n"
                              "drag drop 560 60\n"
                              "print keys motion\n"
                              "drag over 1 2 extra\n");
    std::ostringstream out;
    EXPECT_EQ(RunScene(script, out), 1);
    // The first print, made while hovering, shows the temporary key with the record's length of
    // 800.
    EXPECT_NE(out.str().find("key motion 0 time="), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" v5=-1 v6=0 v7=0 v8=0 v9=0 length=800"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("event 140 8 "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(" \"" + path + "\"\n"), std::string::npos) << out.str();
    // No motion key is printed after the drop event, so the temporary key is gone by the second
    // print.
    EXPECT_EQ(out.str().find("key motion 0", out.str().find("event 140")), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("error 9 "), std::string::npos) << out.str();
}

} // namespace
