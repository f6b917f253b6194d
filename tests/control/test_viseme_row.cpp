/*
 * Tests the viseme row on the KeyRowTest fixture. Keys added to the viseme list become items whose
 * nParam1 holds a code converted from the key's float value. Each item draws picture FIRST_SHOWN +
 * code, or FIRST_SELECTED + code when selected, centred on the key's x from row y 4. A key at t ms
 * sits at x t/10, so 1000 ms is pixel 100. The tests cover flags, overlapping pictures, crowded
 * pictures, codes with no picture, and dragging under a motion clip.
 */
#include "KeyRowFixture.h"

#include <cmath>
#include <limits>

namespace {
// Viseme pictures are 26 pixels wide, centred on the key, from row y 4.
constexpr int HALF = 13;
constexpr int PICTURE_TOP = 4;
constexpr UINT FIRST_SHOWN = 16300;
// Picture numbers for a code are these bases plus the code, selected pictures from the second
// base.
constexpr UINT FIRST_SELECTED = 16320;
} // namespace

using VisemeRowTest = KeyRowTest;

TEST_F(VisemeRowTest, ItemsCarryTheCodeAndIgnoreTheFlag) {
    AddKey(KeyList::Viseme, 1000, 0, 3.0f);
    // This key carries the no-range-select flag, yet the range 1500..2500 still selects it and its
    // item's flags read 0.
    AddKey(KeyList::Viseme, 2000, QVDOMEM_KEY_NO_RANGE_SELECT, 15.0f);
    frame->OnSelectStart(TRACK_VISEME, Sample(1500), FALSE);
    frame->OnSelectEnd(TRACK_VISEME, Sample(2500), FALSE);
    const CQVTMItemArray& items = Track(TRACK_VISEME)->m_arrItems;
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0].nParam1, 3);
    EXPECT_EQ(items[0].nState, ITEM_SHOWN);
    EXPECT_EQ(items[1].nParam1, 15);
    EXPECT_EQ(items[1].nState, ITEM_SELECTED);
    EXPECT_EQ(items[1].nKeyFlags, 0);
    // Every item carries nParam2 5, whatever its code.
    for (const auto& item : {items[0], items[1]})
        EXPECT_EQ(item.nParam2, 5);
    EXPECT_TRUE(PictureAt(TRACK_VISEME, FIRST_SHOWN + 3, 100 - HALF, PICTURE_TOP));
    EXPECT_TRUE(PictureAt(TRACK_VISEME, FIRST_SELECTED + 15, 200 - HALF, PICTURE_TOP));
}

TEST_F(VisemeRowTest, SelectedPictureLiesOverItsShownNeighbour) {
    AddKey(KeyList::Viseme, 1000, 0, 3.0f);
    AddKey(KeyList::Viseme, 1080, 0, 7.0f);
    // Keys 80 ms apart are 8 pixels apart, so the 26-pixel pictures overlap; unselected, the later
    // one is drawn whole.
    Rebuild();
    EXPECT_TRUE(PictureAt(TRACK_VISEME, FIRST_SHOWN + 7, 108 - HALF, PICTURE_TOP));
    // Selecting the first item draws its picture over the neighbour, so picture 7 is no longer
    // found whole at its place.
    frame->OnSelectTrackItems(TRACK_VISEME, 0, 0);
    EXPECT_TRUE(PictureAt(TRACK_VISEME, FIRST_SELECTED + 3, 100 - HALF, PICTURE_TOP));
    EXPECT_FALSE(PictureAt(TRACK_VISEME, FIRST_SHOWN + 7, 108 - HALF, PICTURE_TOP));
}

TEST_F(VisemeRowTest, CrowdedPictureBetweenTwoNeighboursIsNotDrawn) {
    // The outer pictures show code 2, the middle one code 9.
    auto draw = [&](std::vector<DWORD> times) {
        clip.Keys(KeyList::Viseme).RemoveAll();
        for (size_t i = 0; i < times.size(); ++i)
            AddKey(KeyList::Viseme, times[i], 0, i == 0 || i + 1 == times.size() ? 2.0f : 9.0f);
        Rebuild();
        return RowPixels(TRACK_VISEME);
    };
    // A middle key 4 pixels from both neighbours leaves the row as if it were absent; at 5 pixels
    // it is drawn.
    EXPECT_EQ(draw({1000, 1040, 1080}), draw({1000, 1080}));
    EXPECT_NE(draw({1000, 1050, 1100}), draw({1000, 1100}));
}

// Codes come from a float the host stores: anything outside 0..15 has no picture.
TEST_F(VisemeRowTest, CodesWithoutAPictureDrawNothingSelectedOrNot) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        int code;
    } cases[] = {{std::nanf(""), -1}, {inf, INT_MAX}, {-inf, INT_MIN}, {1e30f, INT_MAX},
                 {-1e30f, INT_MIN},   {-0.5f, 0},     {-3.7f, -3},     {16.0f, 16},
                 {20.0f, 20},         {15.9f, 15}};
    const std::vector<COLORREF> empty = RowPixels(TRACK_VISEME);
    // Keys are 500 ms, or 50 pixels, apart, so no two pictures crowd each other.
    DWORD ms = 1000;
    for (const auto& c : cases) {
        AddKey(KeyList::Viseme, ms, 0, c.value);
        ms += 500;
    }
    Rebuild();
    const CQVTMItemArray& items = Track(TRACK_VISEME)->m_arrItems;
    ASSERT_EQ(items.GetSize(), (int)std::size(cases));
    for (int i = 0; i < items.GetSize(); ++i)
        EXPECT_EQ(items[i].nParam1, cases[i].code) << i;

    // Shown or selected, the keys of codes without a picture leave no trace.
    clip.Keys(KeyList::Viseme).RemoveAll();
    ms = 1000;
    for (const auto& c : cases) {
        // Only codes outside 0..15 are added again, eight of the ten cases.
        if (c.code < 0 || c.code > 15)
            AddKey(KeyList::Viseme, ms, 0, c.value);
        ms += 500;
    }
    Rebuild();
    EXPECT_EQ(RowPixels(TRACK_VISEME), empty);
    // items refers to the row's array refilled by Rebuild, so this selects all eight remaining
    // items.
    frame->OnSelectTrackItems(TRACK_VISEME, 0, items.GetSize() - 1);
    EXPECT_EQ(items[0].nState, ITEM_SELECTED);
    EXPECT_EQ(RowPixels(TRACK_VISEME), empty);
}

TEST_F(VisemeRowTest, KeysUnderAMotionClipArePickedAndDragged) {
    AddKey(KeyList::Viseme, 1000, 0, 4.0f);
    Rebuild();
    // A clip span from 0 to QV_NO_SAMPLE covers the whole row, putting the key under the motion
    // clip.
    spans->m_dwClipStart = 0;
    spans->m_dwClipEnd = QV_NO_SAMPLE;
    log.events.clear();
    Press(TRACK_VISEME, 100);
    Drag(TRACK_VISEME, 120);
    Release(TRACK_VISEME, 120);
    // The drag event carries 200, matching a 20-pixel move at 10 ms per pixel.
    EXPECT_EQ(EventsOf({TMEV_VISEME_MOVE_DRAG, TMEV_VISEME_MOVE_DROP, TMEV_CLICK_VISEME}),
              (std::vector<EventLog::Event>{{TMEV_VISEME_MOVE_DRAG, 200, 0, 0},
                                            {TMEV_VISEME_MOVE_DROP, 0, 0, 0},
                                            {TMEV_CLICK_VISEME, -1, 0, 0}}));
    EXPECT_EQ(Track(TRACK_VISEME)->m_arrItems[0].nState, ITEM_SELECTED);
}
