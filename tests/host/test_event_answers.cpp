/*
 * Checks how the timeline controller answers the frame's events by editing the clip's key lists
 * and audio. Each test puts keys straight into the clip through the HostTest helpers, sends an
 * event through the frame, and reads back key times and values, the audio bytes or the
 * controller's undo history. Most item events carry the affected range as Packed(first, last) in
 * the second argument. Key times are in milliseconds, while wave and paste positions are in
 * samples, PER_MS to the millisecond, with two bytes per sample. Undo counts show that each
 * gesture leaves one step, and that an edit which changes nothing leaves none.
 */
#include "HostFixture.h"

#include "host/document/ClipFile.h"
#include "tests/platform/temp_folder.h"

#include <fstream>

namespace {

// Pairs a row's drop event with the key list that event edits, so the same move check runs once
// for each row.
struct MoveCase {
    UINT drop;
    int track;
    KeyList list;
};

class MoveTest : public HostTest, public ::testing::WithParamInterface<MoveCase> {};

} // namespace

TEST_P(MoveTest, MovesTheReportedKeysByTheReportedTime) {
    const MoveCase c = GetParam();
    for (DWORD t : {1000u, 1500u, 2000u})
        Key(c.list, t, {0, 0, 0, 1});
    // Items 0 and 1 move by 200 ms and the third key stays: 1000 to 1200, 1500 to 1700.
    Event(c.drop, 200, Packed(0, 1));
    EXPECT_EQ(Times(c.list), (std::vector<DWORD>{1200, 1700, 2000}));
    // Keys never go before the start: the whole selection stops there.
    Event(c.drop, -5000, Packed(0, 1));
    EXPECT_EQ(Times(c.list), (std::vector<DWORD>{0, 500, 2000}));
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, MoveTest,
    ::testing::Values(MoveCase{TMEV_EXPRESSION_MOVE_DROP, TRACK_EXPRESSION, KeyList::Expression},
                      MoveCase{TMEV_COMIC_MOVE_DROP, TRACK_COMIC, KeyList::Comic},
                      MoveCase{TMEV_HEAD_MOVE_DROP, TRACK_HEAD, KeyList::Head},
                      MoveCase{TMEV_SHOULDER_MOVE_DROP, TRACK_SHOULDER, KeyList::Shoulder},
                      MoveCase{TMEV_EYES_MOVE_DROP, TRACK_EYES, KeyList::Eyes},
                      MoveCase{TMEV_VISEME_MOVE_DROP, TRACK_VISEME, KeyList::Viseme},
                      MoveCase{TMEV_COMIC_EX_MOVE_DROP, TRACK_COMIC_EX, KeyList::ComicEx},
                      MoveCase{TMEV_MOTION_CLIP_MOVE_DROP, TRACK_MOTION_CLIP, KeyList::Motion},
                      MoveCase{TMEV_CAMERA_MOVE_DROP, TRACK_CAMERA, KeyList::Camera}));

TEST_F(HostTest, MovesOnlyTheKeysTheRowShowsSelected) {
    for (DWORD t : {1000u, 1500u, 2000u})
        Key(KeyList::Head, t);
    // Marks the row's items by hand, so the packed range 0 to 2 covers all three keys but only the
    // two selected ones move by 100.
    Items(TRACK_HEAD, {ITEM_SELECTED, ITEM_SHOWN, ITEM_SELECTED});
    Event(TMEV_HEAD_MOVE_DROP, 100, Packed(0, 2));
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{1100, 1500, 2100}));
}

TEST_F(HostTest, AMotionClipCarriesTheKeysGroupedIntoIt) {
    // A motion clip at 1000 ms, 500 ms long. The head keys at 1200 and 1700 carry the grouping
    // flag, and the one at 1300 does not.
    Key(KeyList::Motion, 1000, {0, 0, 1, 256, 0, 0}, 500);
    Key(KeyList::Head, 1200, {}, 0, QVDOMEM_KEY_NO_RANGE_SELECT);
    Key(KeyList::Head, 1300);
    Key(KeyList::Head, 1700, {}, 0, QVDOMEM_KEY_NO_RANGE_SELECT);
    // Only the flagged key inside the clip's 1000 to 1500 span moves with it, from 1200 to 1500.
    // The unflagged key at 1300 and the flagged key at 1700, past the span, stay where they are.
    Event(TMEV_MOTION_CLIP_MOVE_DROP, 300, Packed(0, 0));
    EXPECT_EQ(Times(KeyList::Motion), (std::vector<DWORD>{1300}));
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{1300, 1500, 1700}));
}

TEST_F(HostTest, ADragFollowsThePointerAndUndoesInOneStep) {
    Key(KeyList::Eyes, 1000);
    // Each drag report moves the key by its value from where the last report left it: +100 gives
    // 1100, then +50 gives 1150. The drop with 0 adds nothing.
    Event(TMEV_EYES_MOVE_DRAG, 100, Packed(0, 0));
    EXPECT_EQ(Times(KeyList::Eyes), (std::vector<DWORD>{1100}));
    EXPECT_TRUE(host_.IsModified());
    Event(TMEV_EYES_MOVE_DRAG, 50, Packed(0, 0));
    Event(TMEV_EYES_MOVE_DROP, 0, Packed(0, 0));
    EXPECT_EQ(Times(KeyList::Eyes), (std::vector<DWORD>{1150}));

    // The two drag reports and the drop undo as a single step, back to 1000 with the modified mark
    // cleared and nothing left to undo.
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(Times(KeyList::Eyes), (std::vector<DWORD>{1000}));
    EXPECT_FALSE(host_.IsModified());
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(host_.Redo());
    EXPECT_EQ(Times(KeyList::Eyes), (std::vector<DWORD>{1150}));
    EXPECT_TRUE(host_.IsModified());
}

TEST_F(HostTest, ADragLeftWithoutADropIsOneStepOnceTheNextGestureBegins) {
    Key(KeyList::Head, 1000);
    Event(TMEV_HEAD_MOVE_DRAG, 100, Packed(0, 0));
    // A new gesture begins while the first drag was never dropped. That drag is closed as its own
    // step, so two undos are needed: 1200 to 1100, then 1100 to 1000.
    Event(TMEV_INTERACTION_BEGIN, 0, 0);
    Event(TMEV_HEAD_MOVE_DRAG, 100, Packed(0, 0));
    Event(TMEV_HEAD_MOVE_DROP, 0, Packed(0, 0));
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{1100}));
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{1000}));
}

TEST_F(HostTest, LevelLoopAndScaleDrags) {
    Key(KeyList::Expression, 1000, {0, 0, 0, 100});
    Key(KeyList::Motion, 500, {0, 0, 1, 256, 0, 0}, 400);
    Key(KeyList::Comic, 500, {0, 0, 0, 3});

    // Selecting the key first gives the level drag an item to act on.
    Select(TRACK_EXPRESSION, 0, 0);
    // The level is clamped: 300 lands on 255. The drop's 40 then sets the value itself rather than
    // adding to it.
    Event(TMEV_EXPRESSION_LEVEL_DRAG, 300, Packed(0, 0));
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).fValue[3], 255.0f);
    Event(TMEV_EXPRESSION_LEVEL_DROP, 40, Packed(0, 0));
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).fValue[3], 40.0f);

    Event(TMEV_MOTION_CLIP_LOOP_DRAG, 3, 0);
    Event(TMEV_MOTION_CLIP_LOOP_DROP, 4, 0);
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).fValue[2], 4.0f);
    // The comic key had a loop count of 3, and a drop of 0 leaves it at 1.
    Event(TMEV_COMIC_LOOP_DROP, 0, 0);
    EXPECT_EQ(KeyAt(KeyList::Comic, 0).fValue[3], 1.0f);

    // The motion clip's value is a change against the block as it is drawn now.
    Event(TMEV_MOTION_CLIP_SCALE_DRAG, 64, 0);
    Event(TMEV_MOTION_CLIP_SCALE_DRAG, 32, 0);
    // Each scale report adds to the current value: 256 + 64 + 32 = 352.
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).fValue[3], 352.0f);
    // Ctrl released before the button: the drop keeps what the drag reached.
    Event(TMEV_MOTION_CLIP_SCALE_DROP, 0, 0);
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).fValue[3], 352.0f);
    Event(TMEV_COMIC_SCALE_DROP, -128, 0);
    EXPECT_EQ(KeyAt(KeyList::Comic, 0).fValue[4], 128.0f);

    // One step per drag, however many steps it took.
    int steps = 0;
    // Five steps: the level drag, the motion loop, the comic loop, the motion scale and the comic
    // scale. A drag with several reports still counts as one.
    while (host_.Undo())
        ++steps;
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).fValue[3], 100.0f);
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).fValue[3], 256.0f);
}

TEST_F(HostTest, CopyCutAndPasteOfKeysAtACaretAndOverARange) {
    for (DWORD t : {1000u, 1500u, 2000u})
        Key(KeyList::Head, t);
    // Copies the keys at 1500 and 2000.
    Select(TRACK_HEAD, 1, 2);
    Event(TMEV_COPY, TRACK_HEAD, 0);
    ASSERT_EQ(host_.Clipboard().keys[(size_t)KeyList::Head].size(), 2u);

    frame->OnRelease(TRACK_HEAD); // the head row is the paste target
    // The first pasted key lands on the caret at 100 ms, and the 500 ms gap is kept, so the second
    // lands at 600.
    Event(TMEV_PASTE_AT, 100 * PER_MS, 100 * PER_MS);
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{100, 600, 1000, 1500, 2000}));
    // Over a range: what the range covered gives way to the pasted keys.
    frame->OnRelease(TRACK_HEAD);
    // The keys at 1500 and 2000 fall inside 1400 to 2100 ms and are replaced by the pasted pair at
    // 1400 and 1900.
    Event(TMEV_PASTE_OVER, 1400 * PER_MS, 2100 * PER_MS);
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{100, 600, 1000, 1400, 1900}));

    Select(TRACK_HEAD, 0, 1);
    // Cutting items 0 and 1 removes the keys at 100 and 600 and puts those two keys on the
    // clipboard in place of the copied ones.
    Event(TMEV_CUT_ITEMS, ITEMKIND_HEAD, Packed(0, 1));
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{1000, 1400, 1900}));
    EXPECT_EQ(host_.Clipboard().keys[(size_t)KeyList::Head].size(), 2u);
    Event(TMEV_CLIPBOARD_RESET, 0, 0);
    EXPECT_TRUE(host_.Clipboard().Empty());
}

TEST_F(HostTest, DeleteOfItemsOnEveryKind) {
    const KeyList lists[] = {KeyList::Expression, KeyList::Comic,  KeyList::Head,
                             KeyList::Shoulder,   KeyList::Eyes,   KeyList::Viseme,
                             KeyList::ComicEx,    KeyList::Motion, KeyList::Camera};
    // Kind k indexes lists in this order, and Packed(1, 1) deletes each list's second key, the one
    // at 200.
    for (int kind = 0; kind < 9; ++kind) {
        Key(lists[kind], 100);
        Key(lists[kind], 200);
        Event(TMEV_DELETE_ITEMS, kind, Packed(1, 1));
        EXPECT_EQ(Times(lists[kind]), (std::vector<DWORD>{100})) << "kind " << kind;
    }
}

TEST_F(HostTest, WaveCutTakesTheAudioAndItsKeysAndRebinds) {
    Key(KeyList::Head, 800);
    Key(KeyList::Head, 1600);
    Key(KeyList::Viseme, 400);
    const std::vector<BYTE> before = clip.AudioData();
    frame->SetOSSelection(500, 1200);
    // Cuts 700 ms of audio from 500 to 1200 ms.
    Event(TMEV_CUT_WAVE, 500 * PER_MS, 1200 * PER_MS);

    // 700 ms at PER_MS samples of two bytes each leaves the clip 22400 bytes shorter. The end
    // moves from 3000 to 2300 ms, and the byte that was at 1200 ms is now at 500 ms.
    EXPECT_EQ(clip.AudioData().size(), before.size() - 700 * PER_MS * 2);
    EXPECT_EQ(frame->GetEndSample(), 2300 * PER_MS);
    EXPECT_EQ(clip.AudioData()[500 * PER_MS * 2], before[1200 * PER_MS * 2]);
    // The head key at 800 ms lay inside the cut and is removed. The key at 1600 ms moves back 700
    // ms to 900. The viseme key at 400 ms lies before the cut and stays.
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{900}));
    EXPECT_EQ(Times(KeyList::Viseme), (std::vector<DWORD>{400}));
    int s = -1, e = -1;
    frame->GetOSSelection(s, e);
    EXPECT_EQ(s, 500);
    EXPECT_EQ(e, 500);

    // Pasted back where it came from: the audio and the key return.
    frame->OnRelease(TRACK_WAVE);
    // Pasting at the cut point restores the audio and brings back the removed key at 800 ms, which
    // traveled with the cut audio.
    Event(TMEV_PASTE_AT, 500 * PER_MS, 500 * PER_MS);
    EXPECT_EQ(clip.AudioData(), before);
    EXPECT_EQ(Times(KeyList::Head), (std::vector<DWORD>{800, 1600}));

    // One undo for the paste and one for the cut. After them the clip is back to its full 3000 ms.
    ASSERT_TRUE(host_.Undo());
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(clip.AudioData(), before);
    EXPECT_EQ(frame->GetEndSample(), 3000 * PER_MS);
}

TEST_F(HostTest, DeletingTheWholeWaveEmptiesTheClip) {
    Key(KeyList::Eyes, 1000);
    // The range runs from sample 0 to the last sample, so all the audio and every key in the
    // clip's time go.
    Event(TMEV_DELETE_WAVE, 0, 3000 * PER_MS - 1);
    EXPECT_TRUE(clip.AudioData().empty());
    EXPECT_TRUE(Times(KeyList::Eyes).empty());
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(clip.AudioData().size(), 3000 * PER_MS * 2);
}

TEST_F(HostTest, AddPutsAnItemOfTheRowsKindAtTheSelection) {
    clip.AddLibraryClip(L"Nod", MotionClipInfo{400, {}});
    clip.SetTemplates({{300, 256}});
    // The add events take the selection in samples, and each new key is placed at its start, 1000
    // ms.
    const DWORD lo = 1000 * PER_MS, hi = 2000 * PER_MS;
    Event(TMEV_ADD_HEAD, lo, hi);
    Event(TMEV_ADD_EYES, lo, hi);
    Event(TMEV_ADD_SHOULDER, lo, hi);
    Event(TMEV_ADD_CAMERA, lo, hi);
    Event(TMEV_ADD_VISEME, lo, hi);
    Event(TMEV_ADD_EXPRESSION, lo, hi);
    for (KeyList l : {KeyList::Head, KeyList::Eyes, KeyList::Shoulder, KeyList::Camera,
                      KeyList::Viseme, KeyList::Expression})
        EXPECT_EQ(Times(l), (std::vector<DWORD>{1000})) << KeyListName(l);
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).fValue[3], 255.0f);

    Event(TMEV_ADD_MOTION_CLIP, lo, hi);
    const _QVDOMEMFloatKeyEdit m = KeyAt(KeyList::Motion, 0);
    EXPECT_EQ(m.dwLength, 400u);
    // The library clip's cycle is 400 ms, and the range is 1000 ms, which is 2.5 cycles, so the
    // count rounds up to 3.
    EXPECT_EQ(m.fValue[2], 3.0f); // enough cycles to cover the range
    EXPECT_EQ(m.fValue[5], 0.0f);
    Event(TMEV_ADD_COMIC_EX, lo, hi);
    EXPECT_EQ(KeyAt(KeyList::ComicEx, 0).fValue[3], 4.0f);

    Event(TMEV_ADD_WAVE, lo, hi);
    // Adding wave over the 1000 ms selection lengthens the clip from 3000 to 4000 ms.
    EXPECT_EQ(clip.AudioData().size(), 4000 * PER_MS * 2);
    EXPECT_EQ(frame->GetEndSample(), 4000 * PER_MS);
}

TEST_F(HostTest, GroupMakesAClipOfTheRangeAndUngroupFreesItsKeys) {
    Key(KeyList::Head, 1100);
    Key(KeyList::Expression, 1900);
    Key(KeyList::Viseme, 1500);
    Key(KeyList::Head, 2500);
    // Groups 1000 to 2000 ms into a new motion clip of 1000 ms and adds an entry to the clip
    // library.
    Event(TMEV_GROUP, 1000 * PER_MS, 2000 * PER_MS);
    ASSERT_EQ(Times(KeyList::Motion), (std::vector<DWORD>{1000}));
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).dwLength, 1000u);
    EXPECT_EQ(clip.ClipNames().GetSize(), 1);
    // The head and expression keys inside the range get the grouping flag. The viseme key inside
    // it and the head key at 2500, outside it, keep no flags.
    EXPECT_EQ(KeyAt(KeyList::Head, 0).dwFlags, QVDOMEM_KEY_NO_RANGE_SELECT);
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).dwFlags, QVDOMEM_KEY_NO_RANGE_SELECT);
    EXPECT_EQ(KeyAt(KeyList::Viseme, 0).dwFlags, 0u);
    EXPECT_EQ(KeyAt(KeyList::Head, 1).dwFlags, 0u);

    // Ungrouping removes the clip key and clears the flags it had set.
    Event(TMEV_UNGROUP, 0, 0);
    EXPECT_TRUE(Times(KeyList::Motion).empty());
    EXPECT_EQ(KeyAt(KeyList::Head, 0).dwFlags, 0u);
    EXPECT_EQ(KeyAt(KeyList::Expression, 0).dwFlags, 0u);
}

TEST_F(HostTest, ApplyAndAddClipUseTheLibrary) {
    // With an empty library the controller reports no clip to apply, and the apply event adds
    // nothing.
    EXPECT_FALSE(frame->m_pEventInterface->CanApplyClip());
    Event(TMEV_APPLY_CLIP, 8, 500 * PER_MS);
    EXPECT_TRUE(Times(KeyList::Motion).empty());

    clip.AddLibraryClip(L"Nod", MotionClipInfo{800, {}});
    EXPECT_TRUE(frame->m_pEventInterface->CanApplyClip());
    Event(TMEV_APPLY_CLIP, 8, 500 * PER_MS);
    ASSERT_EQ(Times(KeyList::Motion), (std::vector<DWORD>{500}));
    EXPECT_EQ(KeyAt(KeyList::Motion, 0).dwLength, 800u);

    // A scale of 256 + 128 = 384 makes the 800 ms clip play over 1200 ms.
    Event(TMEV_MOTION_CLIP_SCALE_DROP, 128, 0); // now 1.5 times slower
    // Adding the clip stores the scaled motion as a second library entry with a 1200 ms cycle. The
    // key then points at entry 1, with its scale back at 256 and its length at 1200.
    Event(TMEV_ADD_CLIP, 8, 0);
    ASSERT_EQ(clip.ClipNames().GetSize(), 2);
    EXPECT_EQ(clip.ClipInfo(1).cycleMs, 1200u);
    const _QVDOMEMFloatKeyEdit k = KeyAt(KeyList::Motion, 0);
    EXPECT_EQ(k.fValue[5], 1.0f);
    EXPECT_EQ(k.fValue[3], 256.0f);
    EXPECT_EQ(k.dwLength, 1200u);
}

TEST_F(HostTest, ComicEffectsSwitchRows) {
    clip.SetTemplates({{300, 256}});
    Key(KeyList::Comic, 100);
    Key(KeyList::Comic, 900, {0, 0, 0, 2});
    Event(TMEV_COMIC_SWITCH_TRACK, TRACK_COMIC, Packed(1, 1));
    EXPECT_EQ(Times(KeyList::Comic), (std::vector<DWORD>{100}));
    ASSERT_EQ(Times(KeyList::ComicEx), (std::vector<DWORD>{900}));
    EXPECT_EQ(KeyAt(KeyList::ComicEx, 0).fValue[3], 2.0f);
}

TEST_F(HostTest, DropsOfClipFilesAndOtherFiles) {
    TempFolder dir;
    _QVDOMEMFloatKeyEdit record{};
    record.fValue[2] = 2;
    // When the drop reads the file, a stored scale of 0 becomes 256.
    record.fValue[3] = 0; // no scale stored: normal
    record.dwLength = 600;
    const std::vector<BYTE> bytes = WriteClipFile(record);
    std::ofstream(dir.Os("Wave hello.qvclip"), std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    std::ofstream(dir.Os("notes.txt")) << "not a clip";
    std::ofstream(dir.Os("scene.qvs"), std::ios::binary).write("cs2\0\0\0\0\0", 8);

    std::vector<std::string> notices;
    host_.onNotice = [&](const std::string& n) { notices.push_back(n); };
    const CString clipPath = dir.Wide("Wave hello.qvclip");
    // The file's path goes in the fourth argument. Its name without the extension becomes the
    // library name, and the key lands at the drop time of 700 ms.
    Event(TMEV_DROP_MOTION_CLIP, 8, 700 * PER_MS, (long)(LPCWSTR)clipPath);
    ASSERT_EQ(Times(KeyList::Motion), (std::vector<DWORD>{700}));
    const _QVDOMEMFloatKeyEdit k = KeyAt(KeyList::Motion, 0);
    EXPECT_EQ(k.fValue[2], 2.0f);
    EXPECT_EQ(k.fValue[3], 256.0f);
    EXPECT_EQ(k.dwLength, 600u);
    ASSERT_EQ(clip.ClipNames().GetSize(), 1);
    EXPECT_EQ(clip.ClipNames()[0], CString(L"Wave hello"));
    EXPECT_TRUE(notices.empty());

    const CString text = dir.Wide("notes.txt"), qvs = dir.Wide("scene.qvs");
    // A file that is not a clip, and a scene file, each produce one notice naming the file and add
    // no key.
    Event(TMEV_DROP_MOTION_CLIP, 8, 0, (long)(LPCWSTR)text);
    Event(TMEV_DROP_QVS, 0, 0, (long)(LPCWSTR)qvs);
    EXPECT_EQ(Times(KeyList::Motion), (std::vector<DWORD>{700}));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_NE(notices[0].find("notes.txt"), std::string::npos) << notices[0];
    EXPECT_NE(notices[1].find("scene.qvs"), std::string::npos) << notices[1];
}

TEST_F(HostTest, ZOrderAndWaveMarkerAreRecorded) {
    Event(TMEV_ZORDER, 7, 0);
    EXPECT_EQ(clip.ComicExFront(), 0);
    // The marker drop sets the play position. The single undo that follows reverts the z-order, so
    // the marker left no undo step.
    Event(TMEV_WAVE_MARKER_DROP, 1234, 0);
    EXPECT_EQ(host_.PlayPositionMs(), 1234);
    ASSERT_TRUE(host_.Undo());
    EXPECT_EQ(clip.ComicExFront(), 1);
}

TEST_F(HostTest, EditsThatChangeNothingLeaveNoUndoStep) {
    Key(KeyList::Head, 0);
    // The key at 0 cannot move earlier, and the eyes list has no key to delete, so neither event
    // changes anything.
    Event(TMEV_HEAD_MOVE_DROP, -100, Packed(0, 0));
    Event(TMEV_DELETE_ITEMS, ITEMKIND_EYES, Packed(0, 0));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(host_.IsModified());
}
