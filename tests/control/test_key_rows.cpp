/*
 * Drives the head, eyes, shoulder and camera key rows through one table. It checks the items each
 * row builds from its key list, which pictures are drawn, and the events a press, drag and release
 * raise. Positions follow the fixture's 10 ms per pixel, so a key at 1000 ms sits at x 100. Each
 * test adds keys with AddKey, then rebuilds or sends a selection or update to the frame before
 * reading the row's m_arrItems, its pixels or the EventLog.
 */
#include "KeyRowFixture.h"

namespace {

// One row's track and key list, two values handed to PictureAt for a shown and a selected key, the
// nParam2 its items carry, and the event codes expected for a drag step, a drop and a click.
struct KeyRow {
    int track;
    KeyList list;
    UINT shown, selected;
    int param;
    UINT drag, drop, click;
};

const KeyRow KEY_ROWS[] = {
    {TRACK_HEAD, KeyList::Head, 16025, 16026, 2, 7, 8, 122},
    {TRACK_EYES, KeyList::Eyes, 16023, 16024, 4, 11, 12, 123},
    {TRACK_SHOULDER, KeyList::Shoulder, 16034, 16033, 3, 9, 10, 124},
    {TRACK_CAMERA, KeyList::Camera, 16058, 16059, 8, 34, 35, 158},
};

// Key pictures are 11 pixels wide, centred on the key, from row y 3.
constexpr int HALF = 5;
constexpr int ICON_TOP = 3;

} // namespace

using KeyRowsTest = KeyRowTest;

// The range 1500..3500 ms picks only the 3000 key, which gets state 2. The 2000 key carries
// QVDOMEM_KEY_NO_RANGE_SELECT (nKeyFlags 4) and stays shown (state 1) with its picture, as does
// the 1000 key. The 9000 key at x 900 lies past the 880-pixel row and gets state 0.
TEST_F(KeyRowsTest, ItemsFollowTheKeysAndTheRangeButFlaggedKeysStayShown) {
    for (const KeyRow& row : KEY_ROWS) {
        SCOPED_TRACE(row.track);
        AddKey(row.list, 1000);
        AddKey(row.list, 2000, QVDOMEM_KEY_NO_RANGE_SELECT);
        AddKey(row.list, 3000);
        AddKey(row.list, 9000);       // after the audio: beyond the row's right edge
        AddKey(row.list, 0xFFFFFFFF); // past any sample position
        frame->OnSelectStart(row.track, Sample(1500), FALSE);
        frame->OnSelectEnd(row.track, Sample(3500), FALSE);
        qvheadless::ProcessPending();

        const CQVTMItemArray& items = Track(row.track)->m_arrItems;
        ASSERT_EQ(items.GetSize(), 5);
        const struct {
            int x, state, flags;
            DWORD start;
        } want[] = {{100, 1, 0, Sample(1000)},
                    {200, 1, 4, Sample(2000)},
                    {300, 2, 0, Sample(3000)},
                    {900, 0, 0, Sample(9000)},
                    {-1, 0, 0, 0xFFFFFFFE}};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].nOrder, i);
            // A negative x in the table marks the last key, whose x is only required to lie past
            // the row's 880 pixels; every key gets an item with equal start and end samples.
            if (want[i].x >= 0)
                EXPECT_EQ(items[i].nX, want[i].x);
            else
                EXPECT_GT(items[i].nX, 880);
            EXPECT_EQ(items[i].nState, want[i].state);
            EXPECT_EQ(items[i].nKeyFlags, want[i].flags);
            EXPECT_EQ(items[i].nStartSample, want[i].start);
            EXPECT_EQ(items[i].nEndSample, want[i].start);
            EXPECT_EQ(items[i].nParam1, 0);
            EXPECT_EQ(items[i].nParam2, row.param);
        }
        EXPECT_TRUE(PictureAt(row.track, row.shown, 100 - HALF, ICON_TOP));
        EXPECT_TRUE(PictureAt(row.track, row.shown, 200 - HALF, ICON_TOP));
        // At x 300 the selected picture takes the place of the shown one instead of being drawn
        // beside it.
        EXPECT_TRUE(PictureAt(row.track, row.selected, 300 - HALF, ICON_TOP));
        EXPECT_FALSE(PictureAt(row.track, row.shown, 300 - HALF, ICON_TOP));
    }
}

// Keys 30 ms apart are 3 pixels apart. A middle key that close to both neighbours leaves the row's
// pixels as if it were absent, while at 5 pixels it changes them.
TEST_F(KeyRowsTest, CrowdedKeyBetweenTwoNeighboursIsNotDrawn) {
    auto draw = [&](std::initializer_list<DWORD> times) {
        clip.Keys(KeyList::Head).RemoveAll();
        for (DWORD ms : times)
            AddKey(KeyList::Head, ms);
        Rebuild();
        return RowPixels(TRACK_HEAD);
    };
    // 3 pixels from both neighbours: left out.
    EXPECT_EQ(draw({1000, 1030, 1060}), draw({1000, 1060}));
    // 5 pixels apart: drawn.
    EXPECT_NE(draw({1000, 1050, 1100}), draw({1000, 1100}));
    // The first and the last key show however close they are.
    EXPECT_NE(draw({1000, 1010}), draw({1000}));
    EXPECT_NE(draw({1000, 1010}), draw({1010}));
}

// Keys at x 100 and 104 overlap. With item 0 selected, its selected picture is found at 95 and the
// neighbour's shown picture is not found at 99, so the selected look wins where they meet.
TEST_F(KeyRowsTest, SelectedKeyIsDrawnOverAShownNeighbour) {
    AddKey(KeyList::Head, 1000);
    AddKey(KeyList::Head, 1040);
    Rebuild();
    frame->OnSelectTrackItems(TRACK_HEAD, 0, 0);
    EXPECT_TRUE(PictureAt(TRACK_HEAD, 16026, 100 - HALF, ICON_TOP));
    EXPECT_FALSE(PictureAt(TRACK_HEAD, 16025, 104 - HALF, ICON_TOP));
}

// Moves from x 100 to 110, then to 115, report each step's own motion in ms, 10 px = 100 ms then 5
// px = 50 ms, not the total. The release reports a drop with 0, then a click with -1. The gesture
// opens with TMEV_INTERACTION_BEGIN and ends with TMEV_BUTTON_UP_DONE naming the row, and the
// dragged key is left selected.
TEST_F(KeyRowsTest, DraggingAKeyReportsEachStepInMsAndTheDrop) {
    for (const KeyRow& row : KEY_ROWS) {
        SCOPED_TRACE(row.track);
        AddKey(row.list, 1000);
        AddKey(row.list, 3000);
        Rebuild();
        log.events.clear();
        Press(row.track, 100);
        Drag(row.track, 100, 12); // no horizontal motion yet: no step
        Drag(row.track, 110);
        Drag(row.track, 115);
        Release(row.track, 115);
        using E = EventLog::Event;
        EXPECT_EQ(EventsOf({row.drag, row.drop, row.click}),
                  (std::vector<E>{{row.drag, 100, 0, 0},
                                  {row.drag, 50, 0, 0},
                                  {row.drop, 0, 0, 0},
                                  {row.click, -1, 0, 0}}));
        EXPECT_EQ(log.events.front(), (E{TMEV_INTERACTION_BEGIN, 0, 0, 0}));
        EXPECT_EQ(log.events.back(), (E{TMEV_BUTTON_UP_DONE, row.track, 0, 0}));
        EXPECT_EQ(Track(row.track)->m_arrItems[0].nState, ITEM_SELECTED);
        EXPECT_EQ(Track(row.track)->m_arrItems[1].nState, ITEM_SHOWN);
    }
}

// SetFocus on the frame mid-drag ends the drag, so the later release raises no drag step or drop
// but still raises the click with -1.
TEST_F(KeyRowsTest, LosingTheFocusEndsADragWithoutADrop) {
    AddKey(KeyList::Head, 1000);
    Rebuild();
    Press(TRACK_HEAD, 100);
    Drag(TRACK_HEAD, 110);
    frame->SetFocus();
    log.events.clear();
    Release(TRACK_HEAD, 120);
    EXPECT_TRUE(EventsOf({TMEV_HEAD_MOVE_DRAG, TMEV_HEAD_MOVE_DROP}).empty());
    EXPECT_EQ(EventsOf({TMEV_CLICK_HEAD}),
              (std::vector<EventLog::Event>{{TMEV_CLICK_HEAD, -1, 0, 0}}));
}

// Pressing key 1 (at x 200) inside the selected 1..2 range and releasing without horizontal motion
// keeps the range and raises a click carrying the key's index 1.
TEST_F(KeyRowsTest, PressOnTheSelectionKeepsItAndAStillReleaseNamesTheKey) {
    AddKey(KeyList::Eyes, 1000);
    AddKey(KeyList::Eyes, 2000);
    AddKey(KeyList::Eyes, 3000);
    Rebuild();
    frame->OnSelectTrackItems(TRACK_EYES, 1, 2);
    log.events.clear();
    Press(TRACK_EYES, 200);
    Drag(TRACK_EYES, 200, 12);
    Release(TRACK_EYES, 200, 12);
    EXPECT_EQ(EventsOf({TMEV_EYES_MOVE_DRAG, TMEV_EYES_MOVE_DROP, TMEV_CLICK_EYES}),
              (std::vector<EventLog::Event>{{TMEV_CLICK_EYES, -1, 1, 0}}));
    int first, last;
    Track(TRACK_EYES)->GetSelectedRange(first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
}

// With the spans' clip set to 900..1100 ms, the key at 1000 lies under a motion clip, so pressing
// and dragging it raises no drag or drop and it stays shown.
TEST_F(KeyRowsTest, KeyUnderAMotionClipCanBeNeitherPickedNorDragged) {
    AddKey(KeyList::Shoulder, 1000);
    AddKey(KeyList::Shoulder, 3000);
    Rebuild();
    spans->m_dwClipStart = Sample(900);
    spans->m_dwClipEnd = Sample(1100);
    log.events.clear();
    Press(TRACK_SHOULDER, 100);
    Drag(TRACK_SHOULDER, 130);
    Release(TRACK_SHOULDER, 130);
    EXPECT_TRUE(EventsOf({TMEV_SHOULDER_MOVE_DRAG, TMEV_SHOULDER_MOVE_DROP}).empty());
    EXPECT_EQ(Track(TRACK_SHOULDER)->m_arrItems[0].nState, ITEM_SHOWN);

    // The release on the span ends the gesture without naming anything.
    log.events.clear();
    Press(TRACK_SHOULDER, 100);
    Release(TRACK_SHOULDER, 100);
    EXPECT_TRUE(EventsOf({TMEV_CLICK_SHOULDER, TMEV_BUTTON_UP_DONE}).empty());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Outside the span the other key is picked as usual.
    Press(TRACK_SHOULDER, 300);
    Release(TRACK_SHOULDER, 300);
    EXPECT_EQ(Track(TRACK_SHOULDER)->m_arrItems[1].nState, ITEM_SELECTED);
}

// ZoomSel narrows the view to 4000..8000 ms, and the row's pixels are taken before any key exists
// so they can be compared after.
TEST_F(KeyRowsTest, KeysBeforeTheViewAreNeitherDrawnNorHit) {
    frame->ZoomSel(4000, 8000);
    qvheadless::ProcessPending();
    CQVTMTrackBase* head = Track(TRACK_HEAD);
    const std::vector<COLORREF> empty = RowPixels(TRACK_HEAD);
    // About two pixels before the visible start: its picture would reach into the row.
    AddKey(KeyList::Head, (DWORD)((uint64_t)head->m_nStartSample * 1000 / 44100) - 10);
    Rebuild();
    // m_nStartSample is converted to ms at 44100 samples per second. The item is hidden with x
    // between -HALF and 0, so a picture centred there would reach column 0, yet a hit at (0, 8)
    // finds nothing and the pixels are unchanged.
    ASSERT_EQ(head->m_arrItems.GetSize(), 1);
    EXPECT_EQ(head->m_arrItems[0].nState, ITEM_HIDDEN);
    EXPECT_LT(head->m_arrItems[0].nX, 0);
    EXPECT_GT(head->m_arrItems[0].nX, -HALF);
    CPoint pt(0, 8);
    EXPECT_EQ(head->HitTest(&pt), -1);
    EXPECT_EQ(RowPixels(TRACK_HEAD), empty);
}

// TMUPDATE_SELECT_NEW compares against the items built before, so only the 2000 key added since,
// now item 1, becomes selected.
TEST_F(KeyRowsTest, KeysThatJustAppearedBecomeTheSelection) {
    AddKey(KeyList::Camera, 1000);
    AddKey(KeyList::Camera, 3000);
    Rebuild();
    AddKey(KeyList::Camera, 2000);
    frame->UpdateTimeLine(TMUPDATE_SELECT_NEW, TRACK_CAMERA, 0);
    const CQVTMItemArray& items = Track(TRACK_CAMERA)->m_arrItems;
    ASSERT_EQ(items.GetSize(), 3);
    EXPECT_EQ(items[0].nState, ITEM_SHOWN);
    EXPECT_EQ(items[1].nState, ITEM_SELECTED);
    EXPECT_EQ(items[2].nState, ITEM_SHOWN);
}

// A fresh frame with no spans bound: UpdateItems(0) returns FALSE and builds no items even though
// a key exists, and a press and release only give the row the focus.
TEST_F(KeyRowsTest, UnboundRowDrawsItsBackgroundAndBuildsNothing) {
    CreateFrame(1000, 300);
    spans = nullptr;
    AddKey(KeyList::Head, 1000);
    CQVTMTrackBase* head = Track(TRACK_HEAD);
    EXPECT_FALSE(head->UpdateItems(0));
    EXPECT_EQ(head->m_arrItems.GetSize(), 0);
    Press(TRACK_HEAD, 100);
    Release(TRACK_HEAD, 100);
    EXPECT_EQ(CWnd::GetFocus(), head);
}
