/*
 * Drives the ControlTest frame through host calls and row events, then checks the events the
 * logging host receives and the selection and position state left on the rows. Most tests bind
 * 2000 ms of audio first and register the log only where events are checked. The cases cover
 * running with no host, the order of events around a marker drag and a comic row switch,
 * selections spread over every row, play and overlap positions, item state reporting, and a double
 * click on the wave header.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"

namespace {
// Event codes of the log in order, for checks that ignore the arguments.
std::vector<UINT> Codes(const EventLog& log) {
    std::vector<UINT> codes;
    for (const auto& e : log.events)
        codes.push_back(e.code);
    return codes;
}
} // namespace

TEST_F(ControlTest, WithoutHostEverythingWorksAndNothingIsRaised) {
    // The log is not registered here, so these calls run with no host to take their events.
    BindAudio(2000);
    frame->SetOSSelection(100, 900);
    frame->ZoomIn();
    EXPECT_TRUE(frame->SetPlayPosition(500));
    qvheadless::Click(qvheadless::Button::Left, 400, 20);
    qvheadless::KeyPress(VK_DELETE);
    int s = 0, e = 0;
    EXPECT_TRUE(frame->GetOSSelection(s, e));
}

TEST_F(ControlTest, MarkerEventCollapsesTheWaveSelectionFirst) {
    BindAudio(2000);
    frame->RegistInterface(&log);
    frame->SetOSSelection(100, 900);
    log.events.clear();
    // The marker drag raises two selection changes before it is passed on, leaving the wave
    // selection as a point at 700 ms in samples; OnEvent returns 0.
    EXPECT_EQ(frame->OnEvent(TMEV_WAVE_MARKER_DRAG, 700, 0, 0), 0);
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0], (EventLog::Event{TMEV_SELECTION_CHANGED, 0, 0, 0}));
    EXPECT_EQ(log.events[1], (EventLog::Event{TMEV_SELECTION_CHANGED, 0, 0, 0}));
    EXPECT_EQ(log.events[2], (EventLog::Event{TMEV_WAVE_MARKER_DRAG, 700, 0, 0}));
    const DWORD p = MsToSamples(clip.Record()->pWave, 700);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelStart, p);
    EXPECT_EQ(Track(TRACK_WAVE)->m_nSelEnd, p);
}

TEST_F(ControlTest, ComicSwitchPassesOnlyWhileTheOtherRowIsShown) {
    BindAudio(2000);
    frame->RegistInterface(&log);
    struct Case {
        long source;
        int hiddenId;
        bool delivered;
    };
    // Source 2 is held back only while the comic-ex row is hidden, and source 7 only while the
    // comic row is hidden; hidden id 0 hides no row, so that event passes.
    const Case cases[] = {{2, TRACKID_COMIC_EX, false},
                          {7, TRACKID_COMIC, false},
                          {2, TRACKID_COMIC, true},
                          {7, TRACKID_COMIC_EX, true},
                          {2, 0, true}};
    for (const Case& c : cases) {
        // Ids 1 to 10 cover every row, so each case starts with only its own row hidden.
        for (int id = 1; id <= 10; ++id)
            frame->SetTrackVisible(id, id != c.hiddenId);
        log.events.clear();
        frame->OnEvent(TMEV_COMIC_SWITCH_TRACK, c.source, 3 * 65536 + 5, 0);
        EXPECT_EQ(log.events.size(), c.delivered ? 1u : 0u) << c.source << ' ' << c.hiddenId;
    }
}

TEST_F(ControlTest, SetOSSelectionPutsAPointOnEveryRow) {
    BindAudio(2000);
    frame->RegistInterface(&log);
    // A point selection raises two selection changes, the first with a1 0, and sets the point on
    // all ten rows, each made active.
    EXPECT_TRUE(frame->SetOSSelection(500, 500));
    EXPECT_EQ(Codes(log), (std::vector<UINT>{TMEV_SELECTION_CHANGED, TMEV_SELECTION_CHANGED}));
    EXPECT_EQ(log.events[0].a1, 0);
    const DWORD p = MsToSamples(clip.Record()->pWave, 500);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(Track(t)->m_nSelStart, p) << t;
        EXPECT_EQ(Track(t)->m_nSelEnd, p) << t;
        EXPECT_TRUE(Track(t)->m_bActive) << t;
    }
    int s = 0, e = 0;
    frame->SetOSSelection(900, 300); // drawn right to left
    // GetTrackSelection reports the range in ms, low to high.
    EXPECT_TRUE(frame->GetTrackSelection(TRACK_WAVE, s, e));
    EXPECT_EQ(s, 300);
    EXPECT_EQ(e, 900);
    // Row 10 answers FALSE.
    EXPECT_FALSE(frame->GetTrackSelection(10, s, e));
}

TEST_F(ControlTest, MotionClipRangeLeavesWaveAndVisemeOut) {
    BindAudio(2000);
    frame->OnSelectStart(TRACK_MOTION_CLIP, 1000, FALSE);
    frame->OnSelectEnd(TRACK_MOTION_CLIP, 5000, FALSE);
    // A motion clip range covers every row except wave and viseme, which keep no selection end.
    for (int t = 0; t < 10; ++t) {
        const bool member = t != TRACK_WAVE && t != TRACK_VISEME;
        EXPECT_EQ(Track(t)->m_bActive, (BOOL)member) << t;
        EXPECT_EQ(Track(t)->m_nSelEnd, member ? 5000u : QV_NO_SAMPLE) << t;
    }
    // Kept on release, as a motion clip range is.
    frame->OnSelectRelease(TRACK_MOTION_CLIP, TRUE);
    EXPECT_EQ(Track(TRACK_HEAD)->m_nSelStart, 1000u);
    // Another row's range is dropped on release and that row stays the only active one.
    frame->OnSelectStart(TRACK_EXPRESSION, 1000, FALSE);
    frame->OnSelectEnd(TRACK_EXPRESSION, 5000, FALSE);
    frame->OnSelectRelease(TRACK_EXPRESSION, TRUE);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(Track(t)->m_nSelStart, QV_NO_SAMPLE) << t;
        EXPECT_EQ(Track(t)->m_bActive, (BOOL)(t == TRACK_EXPRESSION)) << t;
    }
}

TEST_F(ControlTest, PlayAndOverlapPositions) {
    BindAudio(2000);
    // BindAudio(2000) gives 2000 ms at 44100 Hz, so 2000 ms is sample 88200 and 2001 is refused
    // with the position kept. A negative time is accepted and clears the position.
    EXPECT_TRUE(frame->SetPlayPosition(-5));
    DWORD pos = 0;
    frame->GetPlayPosition(pos);
    EXPECT_EQ(pos, QV_NO_SAMPLE);
    EXPECT_TRUE(frame->SetPlayPosition(2000));
    frame->GetPlayPosition(pos);
    EXPECT_EQ(pos, 88200u);
    EXPECT_FALSE(frame->SetPlayPosition(2001));
    frame->GetPlayPosition(pos);
    EXPECT_EQ(pos, 88200u);

    EXPECT_TRUE(frame->SetOverlapPosition(1000));
    EXPECT_EQ(Track(TRACK_HEAD)->m_nOverlapPos, 44100u);
    // For the overlap position, both -1 and 2001 are accepted and clear it.
    EXPECT_TRUE(frame->SetOverlapPosition(-1));
    EXPECT_EQ(Track(TRACK_HEAD)->m_nOverlapPos, QV_NO_SAMPLE);
    EXPECT_TRUE(frame->SetOverlapPosition(2001));
    EXPECT_EQ(Track(TRACK_HEAD)->m_nOverlapPos, QV_NO_SAMPLE);

    // A frame made afresh by CreateFrame, with no audio bound, refuses both positions.
    CreateFrame(1000, 300);
    EXPECT_FALSE(frame->SetPlayPosition(0));
    EXPECT_FALSE(frame->SetOverlapPosition(0));
}

TEST_F(ControlTest, FirstAndLastSelectedItemAndTheirStates) {
    BindAudio(2000);
    CQVTMItemArray& items = Track(TRACK_HEAD)->m_arrItems;
    items.RemoveAll();
    for (int state : {1, 2, 2, 0}) {
        _QVTMTRACKITEM item;
        item.nState = state;
        items.Add(item);
    }
    int first = 0, last = 0;
    CArray<int, int> states;
    // The 9 put in first is not kept: states comes back with exactly the four item states. first
    // and last are the indexes of the two items in state 2.
    states.Add(9);
    frame->GetFirstAndLastSelectedItemID(TRACK_HEAD, first, last, &states);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    ASSERT_EQ(states.GetSize(), 4);
    EXPECT_EQ(states[0], 1);
    EXPECT_EQ(states[1], 2);
    EXPECT_EQ(states[2], 2);
    EXPECT_EQ(states[3], 0);
    // Row 12 is out of range and gives -1 for both.
    frame->GetFirstAndLastSelectedItemID(12, first, last, nullptr);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

TEST_F(ControlTest, DoubleClickOnTheWaveHeaderSelectsEverything) {
    BindAudio(2000);
    frame->RegistInterface(&log);
    // Double-clicking on the wave header selects 0 to 88200 samples, the whole 2000 ms, on every
    // row.
    qvheadless::DoubleClick(qvheadless::Button::Left, 40, 15);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(std::min(Track(t)->m_nSelStart, Track(t)->m_nSelEnd), 0u) << t;
        EXPECT_EQ(std::max(Track(t)->m_nSelStart, Track(t)->m_nSelEnd), 88200u) << t;
        EXPECT_TRUE(Track(t)->m_bActive);
    }
    // The release that ends the double click does nothing else.
    EXPECT_FALSE(frame->m_bDblClk);
    EXPECT_EQ(log.events.back().code, (UINT)TMEV_INTERACTION_BEGIN);
}
