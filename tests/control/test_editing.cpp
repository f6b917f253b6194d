/*
 * Checks the frame's editing commands on the rows of the EditingTest fixture by their return
 * values and by the exact events the logging host receives, in order. The commands covered are
 * copy, cut, paste, delete, add and the motion clip commands. Selections are made either on items
 * with OnSelectTrackItems or as ms ranges with SelectRange, and Samples turns those ms into the
 * sample values the events carry. The CanDo queries are checked against the same selections, the
 * clipboard records and the length of the bound audio. Row index 10 stands for a row past the ten
 * rows numbered 0 to 9.
 */
#include "EditingFixture.h"

#include <functional>

namespace {

using Event = EventLog::Event;

// Copying the wave row also copies the items selected on other rows. The clipboard is reset, one
// TMEV_COPY is raised, and only the wave and eyes records are marked; the wave record holds the
// range length in samples.
TEST_F(EditingTest, WaveCopyCarriesTheItemsSelectedOnOtherRows) {
    AddKeys(TRACK_EYES, KeyList::Eyes, {1000, 2000, 3000});
    frame->OnSelectTrackItems(TRACK_EYES, 0, 1);
    SelectRange(TRACK_WAVE, 1000, 2000);
    log.events.clear();

    EXPECT_EQ(frame->CopyTrack(TRACK_WAVE, TRUE), 1);

    EXPECT_EQ(log.events,
              (std::vector<Event>{{TMEV_CLIPBOARD_RESET, 0, 0, 0}, {TMEV_COPY, 0, 0, 0}}));
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(frame->m_Clipboard[t].bHasCopy, t == TRACK_WAVE || t == TRACK_EYES) << t;
    EXPECT_EQ(frame->m_Clipboard[TRACK_WAVE].dwCopyLength, Samples(2000) - Samples(1000));

    // Paste is offered where a copy exists: on the eyes and wave rows, but not on the head row,
    // whose record holds none.
    SelectRange(TRACK_EYES, 4000, 4000);
    EXPECT_TRUE(frame->CanDoPaste());
    SelectRange(TRACK_WAVE, 4000, 4000);
    EXPECT_TRUE(frame->CanDoPaste());
    SelectRange(TRACK_HEAD, 4000, 4000);
    EXPECT_FALSE(frame->CanDoPaste());
}

// A copy from either comic row also marks the other row's record, so a point on that row can take
// the paste. Both rows are emptied each round so keys from the first round do not add to the
// second.
TEST_F(EditingTest, ComicCopiesPasteIntoEitherComicRow) {
    for (int source : {TRACK_COMIC, TRACK_COMIC_EX}) {
        const int other = source == TRACK_COMIC ? TRACK_COMIC_EX : TRACK_COMIC;
        Track(TRACK_COMIC)->m_arrItems.RemoveAll();
        Track(TRACK_COMIC_EX)->m_arrItems.RemoveAll();
        AddKeys(source, source == TRACK_COMIC ? KeyList::Comic : KeyList::ComicEx, {1000});
        frame->OnSelectTrackItems(source, 0, 0);
        ASSERT_EQ(frame->CopyTrack((UINT)source, TRUE), 1);
        EXPECT_TRUE(frame->m_Clipboard[other].bHasCopy) << source;
        SelectRange(other, 3000, 3000);
        EXPECT_TRUE(frame->CanDoPaste()) << source;
    }
}

// The first copy fills the clipboard. With the items then removed and only a point selected, every
// CopyTrack returns 0 but still raises TMEV_CLIPBOARD_RESET and clears every record, the earlier
// copy included.
TEST_F(EditingTest, CopyWithNothingSelectedStillResetsTheClipboard) {
    AddKeys(TRACK_HEAD, KeyList::Head, {1000});
    frame->OnSelectTrackItems(TRACK_HEAD, 0, 0);
    ASSERT_EQ(frame->CopyTrack(TRACK_HEAD, TRUE), 1);
    Track(TRACK_HEAD)->m_arrItems.RemoveAll();
    SelectRange(TRACK_HEAD, 2000, 2000);
    log.events.clear();

    for (UINT t : {TRACK_HEAD, TRACK_WAVE, TRACK_EYES})
        EXPECT_EQ(frame->CopyTrack(t, TRUE), 0) << t;

    EXPECT_EQ(log.events, std::vector<Event>(3, {TMEV_CLIPBOARD_RESET, 0, 0, 0}));
    for (const auto& record : frame->m_Clipboard) {
        EXPECT_FALSE(record.bHasCopy);
        EXPECT_EQ(record.dwPastePos, 0u);
        EXPECT_EQ(record.dwCopyLength, 0u);
    }
}

// A point gives TMEV_PASTE_AT and a range gives TMEV_PASTE_OVER. The range drawn from 3000 back to
// 2000 ms is reported low to high, and its low end becomes the paste position.
TEST_F(EditingTest, PasteReportsTheTargetInOrder) {
    struct Case {
        int from, to;
        UINT code;
    };
    for (const Case& c : {Case{1000, 1000, TMEV_PASTE_AT}, Case{3000, 2000, TMEV_PASTE_OVER}}) {
        SelectRange(TRACK_HEAD, c.from, c.to);
        log.events.clear();
        EXPECT_EQ(frame->PasteTrack(TRACK_HEAD), 1);
        const DWORD lo = Samples(std::min(c.from, c.to)), hi = Samples(std::max(c.from, c.to));
        EXPECT_EQ(log.events, (std::vector<Event>{{c.code, (long)lo, hi, 0}}));
        EXPECT_EQ(frame->m_Clipboard[TRACK_HEAD].dwPastePos, lo);
    }
    // With no selection start there is nothing to paste at, so PasteTrack returns 0.
    frame->OnSelectStart(TRACK_HEAD, QV_NO_SAMPLE, TRUE);
    EXPECT_EQ(frame->PasteTrack(TRACK_HEAD), 0);
}

TEST_F(EditingTest, CutCopiesSilentlyThenReportsTheCut) {
    AddKeys(TRACK_EYES, KeyList::Eyes, {1000, 2000, 3000});
    frame->OnSelectTrackItems(TRACK_EYES, 1, 2);
    log.events.clear();

    // Cut copies without a TMEV_COPY event, then reports the items: 65536 + 2 is the selection
    // 1..2 packed as first * 65536 + last.
    EXPECT_EQ(frame->CutTrack(TRACK_EYES), 1);

    EXPECT_EQ(log.events, (std::vector<Event>{{TMEV_CLIPBOARD_RESET, 0, 0, 0},
                                              {TMEV_CUT_ITEMS, ITEMKIND_EYES, 65536 + 2, 0},
                                              {TMEV_KEY_COMMAND_DONE, 0, 0, 0}}));
    EXPECT_TRUE(frame->m_Clipboard[TRACK_EYES].bHasCopy);

    log.events.clear();
    frame->OnSelectTrackItems(TRACK_HEAD, 0, 0);
    log.events.clear();
    // A row with nothing to cut still resets the clipboard and returns 0.
    EXPECT_EQ(frame->CutTrack(TRACK_HEAD), 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TMEV_CLIPBOARD_RESET}));
}

TEST_F(EditingTest, DeleteGoesThroughTheRowsKeyHandler) {
    AddKeys(TRACK_SHOULDER, KeyList::Shoulder, {1000, 2000});
    frame->OnSelectTrackItems(TRACK_SHOULDER, 0, 1);
    log.events.clear();
    frame->DeleteTrack(TRACK_SHOULDER);
    // The delete event packs items 0..1 the same way, 0 * 65536 + 1 = 1.
    EXPECT_EQ(log.events, (std::vector<Event>{{TMEV_DELETE_ITEMS, ITEMKIND_SHOULDER, 1, 0},
                                              {TMEV_KEY_COMMAND_DONE, 0, 0, 0}}));
    log.events.clear();
    // Row 10 is past the rows and raises nothing.
    frame->DeleteTrack(10);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(EditingTest, AddNeedsTheActiveWaveRow) {
    AddKeys(TRACK_EYES, KeyList::Eyes, {1000});
    frame->OnSelectTrackItems(TRACK_EYES, 0, 0);
    log.events.clear();
    // Adding needs a range on the wave row, so with only an eyes item selected nothing is raised.
    frame->AddItem(TRACK_EYES);
    EXPECT_TRUE(log.events.empty());

    // The range drawn from 2500 back to 1500 ms is reported low to high by each row that can add;
    // row 10 adds nothing.
    SelectRange(TRACK_WAVE, 2500, 1500);
    const long lo = (long)Samples(1500);
    const DWORD hi = Samples(2500);
    frame->AddItem(TRACK_EYES);
    frame->AddItem(TRACK_CAMERA);
    frame->AddItem(10);
    EXPECT_EQ(log.events,
              (std::vector<Event>{{TMEV_ADD_EYES, lo, hi, 0}, {TMEV_ADD_CAMERA, lo, hi, 0}}));
}

// CanDoAdd on an item row is true with one selected item and false with three; the wave row and
// row 10 answer false here.
TEST_F(EditingTest, AddOnAnItemRowWantsAtMostOneSelectedItem) {
    AddKeys(TRACK_HEAD, KeyList::Head, {1000, 2000, 3000});
    frame->OnSelectTrackItems(TRACK_HEAD, 0, 2);
    EXPECT_FALSE(frame->CanDoAdd(TRACK_HEAD));
    frame->OnSelectTrackItems(TRACK_HEAD, 1, 1);
    EXPECT_TRUE(frame->CanDoAdd(TRACK_HEAD));
    EXPECT_FALSE(frame->CanDoAdd(TRACK_WAVE));
    EXPECT_FALSE(frame->CanDoAdd(10));
}

TEST_F(EditingTest, MotionClipCommandsReportTheClipRow) {
    AddKeys(TRACK_MOTION_CLIP, KeyList::Motion, {1000, 3000}, 500);
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 1, 1);
    SelectRange(TRACK_MOTION_CLIP, 3200, 2800);
    log.events.clear();

    frame->AddMotionClip();
    frame->UnGroupTrack();
    frame->ApplyMotionClip();

    const long lo = (long)Samples(2800);
    const DWORD hi = Samples(3200);
    // The group event carries the range low to high, the add-clip event the row and 1, the ungroup
    // event the selected item 1 as first and last, and the apply event the row and the range's low
    // end.
    EXPECT_EQ(log.events, (std::vector<Event>{{TMEV_GROUP, lo, hi, 0},
                                              {TMEV_ADD_CLIP, TRACK_MOTION_CLIP, 1, 0},
                                              {TMEV_UNGROUP, 1, 1, 0},
                                              {TMEV_APPLY_CLIP, TRACK_MOTION_CLIP, (DWORD)lo, 0}}));
}

TEST_F(EditingTest, MotionClipQueriesFollowTheClipRowSelection) {
    AddKeys(TRACK_MOTION_CLIP, KeyList::Motion, {1000}, 500);
    struct Case {
        bool selectClip, range, hostApplies;
        BOOL group, ungroup, addClip, applyClip;
    };
    // Read from the table: group needs a range, ungroup and property need the selected clip, add
    // clip is allowed in all four cases, and apply clip needs a range and a host that answers yes.
    const Case cases[] = {
        {true, false, true, FALSE, TRUE, TRUE, FALSE},
        {true, true, false, TRUE, TRUE, TRUE, FALSE},
        {true, true, true, TRUE, TRUE, TRUE, TRUE},
        {false, true, true, TRUE, FALSE, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        // Reset each round so a clip selected in one case does not carry into the next.
        Track(TRACK_MOTION_CLIP)->m_arrItems[0].nState = ITEM_SHOWN;
        if (c.selectClip)
            frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 0);
        if (c.range)
            SelectRange(TRACK_MOTION_CLIP, c.selectClip ? 900 : 2000, 3000);
        log.canApply = c.hostApplies;
        EXPECT_EQ(frame->CanDoGroup(), c.group);
        EXPECT_EQ(frame->CanDoUnGroup(), c.ungroup);
        EXPECT_EQ(frame->CanDoAddClip(), c.addClip);
        EXPECT_EQ(frame->CanDoApplyClip(), c.applyClip);
        EXPECT_EQ(frame->CanDoProperty(), c.ungroup);
    }
}

TEST_F(EditingTest, EveryQueryNeedsTenMillisecondsOfAudio) {
    AddKeys(TRACK_EYES, KeyList::Eyes, {1});
    frame->OnSelectTrackItems(TRACK_EYES, 0, 0);
    frame->CopyTrack(TRACK_EYES, FALSE);
    SelectRange(TRACK_EYES, 0, 5);
    const std::vector<std::function<BOOL()>> queries = {
        [&] { return frame->CanDoAdd(TRACK_EYES); }, [&] { return frame->CanDoCut(); },
        [&] { return frame->CanDoCopy(); },          [&] { return frame->CanDoPaste(); },
        [&] { return frame->CanDoDelete(); },        [&] { return frame->CanDoProperty(); },
        [&] { return frame->CanDoProfile(); },
    };
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_TRUE(queries[i]()) << i;

    // With the fixture's audio every query is true. The new audio is 44100 * 9 / 1000 * 2 = 792
    // bytes, 396 samples of 16-bit mono or 9 ms, and with it every query turns false.
    clip.SynthesizeAudio(44100, 16, 1, 44100 * 9 / 1000 * 2, Waveform::Tone);
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_FALSE(queries[i]()) << i;
}

TEST_F(EditingTest, TrackIndexesBeyondTheRowsAreRefused) {
    log.events.clear();
    // Row 10 is past the ten rows: copy, cut and paste return 0 and raise no event.
    EXPECT_EQ(frame->CopyTrack(10, TRUE), 0);
    EXPECT_EQ(frame->CutTrack(10), 0);
    EXPECT_EQ(frame->PasteTrack(10), 0);
    EXPECT_TRUE(log.events.empty());
}

} // namespace
