/*
 * Checks how the expression row turns float keys into items, draws their icons and level bars, and
 * answers presses and drags, by reading screen pixels and logged events. Each key's level is
 * stored in fValue[3] and its icon in fValue[4], and the row is rebuilt from the key list before
 * pixels are read. Coordinates given to Pixel, Down, Move, Up and ShowsPicture are relative to the
 * row, with ROW_X and top added, so a key at some ms sits at x = ms / 10. Event checks filter the
 * log with EventsOf so unrelated events do not matter.
 */
#include "ControlFixture.h"

#include "tracks/QVTMOSExpression.h"

#include "qvplatform/module.h"

#include <cmath>
#include <limits>

namespace {

// Treated as see-through in ShowsPicture: white bitmap pixels are not compared.
constexpr COLORREF WHITE = RGB(255, 255, 255);
// Screen x of the row's x = 0, added to every row-relative x.
constexpr int ROW_X = 120;

} // namespace

class ExpressionRowTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        BindAudio(8800); // 10 ms per pixel on the 880-pixel rows
        frame->RegistInterface(&log);
        // top is read after the audio is bound and must be read again whenever the layout changes.
        top = WindowRect(Row()).top;
    }

    CQVTMOSExpression* Row() { return static_cast<CQVTMOSExpression*>(Track(TRACK_EXPRESSION)); }
    // A key at ms (x = ms / 10 on the row).
    void AddKey(DWORD ms, float level, float icon, DWORD flags = 0) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwTime = ms;
        key.fValue[3] = level;
        key.fValue[4] = icon;
        key.dwFlags = flags;
        clip.Keys(KeyList::Expression).AddKey(&key);
    }
    // Rebuilds the row's items from the key list, waits for the update and lets pending work run,
    // so the screen shows the new items before pixels are read.
    void Refresh() {
        frame->UpdateTimeLine(TMUPDATE_REBUILD, TRACK_EXPRESSION, 0);
        frame->WaitForUpdate(FALSE);
        qvheadless::ProcessPending();
    }
    void Select(int first, int last) {
        frame->OnSelectTrackItems(TRACK_EXPRESSION, first, last);
        qvheadless::ProcessPending();
    }
    COLORREF Pixel(int x, int y) { return qvheadless::Pixel(ROW_X + x, top + y); }
    // Every coloured pixel of the picture shows at (x, y) of the row.
    bool ShowsPicture(UINT id, int x, int y, int w, int h) {
        // Returns false at the first non-white bitmap pixel that differs on screen. (x, y) is the
        // picture's top-left corner in row coordinates, so callers pass the key's x minus 11 for a
        // 22-pixel-wide icon.
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const COLORREF c = BitmapPixel(id, i, j);
                if (c != WHITE && Pixel(x + i, y + j) != c)
                    return false;
            }
        }
        return true;
    }
    void Down(int x, int y) { qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + x, top + y); }
    void Move(int x, int y) { qvheadless::MouseMove(ROW_X + x, top + y, MK_LBUTTON); }
    void Up(int x, int y) { qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + x, top + y); }
    // Keeps the logged events whose code is listed, in the order they were logged.
    std::vector<EventLog::Event> EventsOf(std::initializer_list<UINT> codes) {
        std::vector<EventLog::Event> out;
        for (const auto& e : log.events) {
            if (std::find(codes.begin(), codes.end(), e.code) != codes.end())
                out.push_back(e);
        }
        return out;
    }

    int top = 0;
};

TEST_F(ExpressionRowTest, ItemsCarryLevelIconAndFlagSafely) {
    const float inf = std::numeric_limits<float>::infinity();
    AddKey(1000, 200.9f, 32768.0f);
    AddKey(2000, std::nanf(""), -inf);
    AddKey(3000, inf, 1e30f);
    AddKey(4000, -5.0f, 60.0f, 0x04 | 0x01);
    frame->SetOSSelection(0, 8800);
    qvheadless::ProcessPending();

    const CQVTMItemArray& items = Row()->m_arrItems;
    ASSERT_EQ(items.GetSize(), 4);
    // The expected values show how item fields come from the floats: 200.9 becomes 200, NaN
    // becomes 0, minus infinity becomes INT32_MIN, and infinity or 1e30 becomes INT32_MAX. A key
    // at 1000 ms becomes sample 44100 at x = 100.
    EXPECT_EQ(items[0].nParam1, 200);
    EXPECT_EQ(items[0].nParam2, 56);
    EXPECT_EQ(items[0].nStartSample, 44100u);
    EXPECT_EQ(items[0].nX, 100);
    EXPECT_EQ(items[1].nParam1, 0);
    EXPECT_EQ(items[1].nParam2, INT32_MIN);
    EXPECT_EQ(items[2].nParam1, INT32_MAX);
    EXPECT_EQ(items[2].nParam2, INT32_MAX);
    // Of the flags 0x04 | 0x01, only 4 reaches nKeyFlags.
    EXPECT_EQ(items[3].nKeyFlags, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items[i].nState, ITEM_SELECTED) << i;
    EXPECT_EQ(items[3].nState, ITEM_SHOWN); // flagged keys are never taken by a range

    // Drawing them is harmless; icon numbers outside the set draw no icon of the other look.
    EXPECT_TRUE(ShowsPicture(16256, 100 - 11, 1, 22, 25));
    EXPECT_FALSE(ShowsPicture(16203, 400 - 11, 1, 22, 25));
}

TEST_F(ExpressionRowTest, CarriedStatesFollowTheMode) {
    AddKey(1000, 10, 1);
    AddKey(2000, 10, 1);
    Refresh();
    Select(1, 1);
    AddKey(3000, 10, 1);
    EXPECT_FALSE(Row()->UpdateItems(1)); // the count changed: fresh states
    EXPECT_EQ(Row()->m_arrItems[1].nState, ITEM_SHOWN);
    Select(0, 0);
    // With the count unchanged, UpdateItems(1) keeps each item's state by index.
    EXPECT_TRUE(Row()->UpdateItems(1));
    EXPECT_EQ(Row()->m_arrItems[0].nState, ITEM_SELECTED);

    AddKey(1500, 10, 1);
    // After a key is inserted at 1500 ms, UpdateItems(2) still returns true and the selected state
    // ends on index 1 of the four items.
    ASSERT_TRUE(Row()->UpdateItems(2));
    std::vector<int> states;
    for (int i = 0; i < Row()->m_arrItems.GetSize(); ++i)
        states.push_back(Row()->m_arrItems[i].nState);
    EXPECT_EQ(states, (std::vector<int>{ITEM_SHOWN, ITEM_SELECTED, ITEM_SHOWN, ITEM_SHOWN}));
}

TEST_F(ExpressionRowTest, IconsAndBarsLookAsTheirStateSays) {
    AddKey(2000, 128, 3);
    AddKey(5000, 255, 4);
    Refresh();
    Select(1, 1);
    // The unselected key at x = 200 and the selected one at x = 500 are drawn with different
    // pictures.
    EXPECT_TRUE(ShowsPicture(16103, 200 - 11, 1, 22, 25));
    EXPECT_TRUE(ShowsPicture(16204, 500 - 11, 1, 22, 25));
    // Full bar: 28 rows of fill from row 27, its top line one row below the fill's top.
    int fill = 0;
    // Counts fill pixels in row column 497 over rows 27 to 58; level 255 gives the full 28 rows.
    for (int y = 27; y < 59; ++y)
        fill += Pixel(500 - 3, y) == RGB(40, 40, 40);
    EXPECT_EQ(fill, 28);
    EXPECT_EQ(Pixel(500, 28), RGB(180, 180, 180));
    EXPECT_EQ(Pixel(500 - 3, 27), RGB(40, 40, 40));
    EXPECT_EQ(Pixel(500 - 3, 55), BitmapPixel(16014, 2, 28));
}

TEST_F(ExpressionRowTest, LevelFillAndTopLine) {
    CQVTMOSExpression* row = Row();
    // Draws into a 20 by 60 memory bitmap so one bar can be checked pixel by pixel, apart from any
    // row.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 20, 60);
    CBitmap* old = dc.SelectObject(&bmp);
    CBrush brush(RGB(255, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    // The table fits fill = level * 28 / 255, rounded down and held to 0..28: 128 gives 14, 18
    // gives 1, 19 gives 2, -40 gives 0 and 100000 gives 28. The top line appears only from a fill
    // of 2.
    struct Case {
        int level, fill;
        bool line;
    } cases[] = {{0, 0, false},   {18, 1, false},  {19, 2, true},     {128, 14, true},
                 {255, 28, true}, {-40, 0, false}, {100000, 28, true}};
    for (const Case& c : cases) {
        dc.FillSolidRect(0, 0, 20, 60, WHITE);
        RECT bar = {5, 27, 16, 57};
        // The fill is counted in column 7 and the line in column 8; the pixel at 54 - fill above
        // the fill must stay white.
        row->DrawLevel(&dc, &bar, c.level, &brush, &pen);
        int red = 0, blue = 0;
        for (int y = 0; y < 60; ++y) {
            red += dc.GetPixel(7, y) == RGB(255, 0, 0);
            blue += dc.GetPixel(8, y) == RGB(0, 0, 255);
        }
        EXPECT_EQ(red, c.fill) << c.level;
        EXPECT_EQ(blue, c.line ? 1 : 0) << c.level;
        EXPECT_EQ(dc.GetPixel(7, 54 - c.fill), WHITE) << c.level;
        if (c.line) {
            EXPECT_EQ(dc.GetPixel(8, 56 - c.fill), RGB(0, 0, 255)) << c.level;
        }
    }
    // Puts the DC's original bitmap back before dc and bmp are destroyed.
    dc.SelectObject(old);
}

TEST_F(ExpressionRowTest, LevelDragReportsTheLevelOfItsTargets) {
    AddKey(2000, 128, 1); // handle rows 42..44
    AddKey(4000, 0, 1);   // handle rows 56..58
    AddKey(6000, 128, 1);
    Refresh();

    // A press on an unselected key's handle selects it and drags its level.
    log.events.clear();
    // A press on the handle of unselected key 0 selects it before the drag starts.
    Down(200, 43);
    EXPECT_EQ(Row()->m_arrItems[0].nState, ITEM_SELECTED);
    // Dragging far above and far below the bar clamps the level to 255 and 0; back at the handle's
    // top row 42, it reads 128 again.
    Move(200, -30);
    Move(200, 200);
    Move(200, 42);
    Up(200, 42);
    // a2 packs the targets as first * 65536 + last, so key 0 alone gives 0.
    const DWORD first = 0 * 65536 + 0;
    std::vector<EventLog::Event> expected = {{TMEV_EXPRESSION_LEVEL_DRAG, 255, first, 0},
                                             {TMEV_EXPRESSION_LEVEL_DRAG, 0, first, 0},
                                             {TMEV_EXPRESSION_LEVEL_DRAG, 128, first, 0},
                                             {TMEV_EXPRESSION_LEVEL_DROP, 128, first, 0},
                                             {TMEV_BUTTON_UP_DONE, 1, 0, 0}};
    EXPECT_EQ(EventsOf({TMEV_EXPRESSION_LEVEL_DRAG, TMEV_EXPRESSION_LEVEL_DROP, TMEV_BUTTON_UP_DONE,
                        TMEV_EXPRESSION_MOVE_DRAG}),
              expected);

    // On a selected key the whole selection follows.
    Select(0, 2);
    log.events.clear();
    Down(600, 43);
    Move(600, 28);
    Up(600, 28);
    // With keys 0..2 selected, the drop covers all of them: 0 * 65536 + 2 = 2.
    EXPECT_EQ(EventsOf({TMEV_EXPRESSION_LEVEL_DROP}),
              (std::vector<EventLog::Event>{{TMEV_EXPRESSION_LEVEL_DROP, 255, 2, 0}}));

    // Below the key's bar nothing is hit, so nothing is selected: the grabbed key is named twice.
    frame->SetOSSelection(100, 100);
    log.events.clear();
    Down(400, 58);
    Move(400, 56);
    Up(400, 56);
    int a, b;
    Row()->GetSelectedRange(a, b);
    EXPECT_EQ(a, -1);
    // 65537 is 1 * 65536 + 1, key 1 as both first and last.
    EXPECT_EQ(EventsOf({TMEV_EXPRESSION_LEVEL_DROP}),
              (std::vector<EventLog::Event>{{TMEV_EXPRESSION_LEVEL_DROP, 0, 65537, 0}}));
}

TEST_F(ExpressionRowTest, HiddenBandHasNoBarsNorHandles) {
    AddKey(2000, 255, 1);
    Refresh();
    // Over the level handle at y = 29 the cursor is the vertical resize one; 50 pixels to the
    // right, away from the key, it is the arrow.
    qvheadless::MouseMove(ROW_X + 200, top + 29);
    EXPECT_STREQ(qvheadless::CursorName(), "sizens");
    qvheadless::MouseMove(ROW_X + 250, top + 29);
    EXPECT_STREQ(qvheadless::CursorName(), "arrow");

    // Hiding the levels band shrinks the row to 27 pixels. After that the handle point no longer
    // hits, the cursor stays the arrow, and the key's icon is still drawn.
    frame->SetTrackVisible(TRACKID_EXPRESSION_LEVELS, FALSE);
    frame->UpdateTrack();
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    ASSERT_EQ(WindowRect(Row()).Height(), 27);
    top = WindowRect(Row()).top; // the wave row grew to keep the minimum height
    CPoint handle(200, 29);
    EXPECT_EQ(Row()->HitTestLevel(&handle, nullptr), -1);
    qvheadless::MouseMove(ROW_X + 200, top + 26);
    EXPECT_STREQ(qvheadless::CursorName(), "arrow");
    EXPECT_TRUE(ShowsPicture(16101, 200 - 11, 1, 22, 25));
}

TEST_F(ExpressionRowTest, HiddenBandDrawsNothingOfItself) {
    AddKey(2000, 255, 1);
    Refresh();
    // Hidden on a row still as tall as with the band: its rows show the plain background.
    Row()->m_bShowLevels = FALSE;
    frame->WaitForUpdate(FALSE);
    qvheadless::ProcessPending();
    // x = 300 has no key, so its pixel in each row is the background that the key's columns 194 to
    // 206 must match.
    for (int y = 27; y < 57; ++y) {
        for (int x = 194; x < 207; ++x)
            ASSERT_EQ(Pixel(x, y), Pixel(300, y)) << x << "," << y;
    }
    Row()->m_bShowLevels = TRUE;
}

TEST_F(ExpressionRowTest, OverlappingKeysPutTheSelectedOneOnTop) {
    AddKey(3000, 50, 3);
    AddKey(3000, 50, 5);
    Refresh();
    // Both keys sit at x = 300; whichever one is selected is hit first and drawn on top.
    CPoint icon(300, 10);
    for (int selected : {0, 1}) {
        Select(selected, selected);
        EXPECT_EQ(Row()->HitTest(&icon), selected);
        EXPECT_TRUE(ShowsPicture(selected ? 16205 : 16203, 300 - 11, 1, 22, 25)) << selected;
    }
    // Unselected, the later key wins.
    frame->SetOSSelection(100, 100);
    qvheadless::ProcessPending();
    EXPECT_EQ(Row()->HitTest(&icon), 1);
}

TEST_F(ExpressionRowTest, SelectedKeysMoveByTheDistanceInMs) {
    AddKey(2000, 100, 1);
    AddKey(3000, 100, 1);
    Refresh();
    Select(0, 1);
    log.events.clear();
    Down(300, 10);
    Move(300, 12); // no horizontal motion yet
    // Each drag event reports the change since the previous event in ms, at 10 ms a pixel. +10
    // pixels gives 100, then -5 pixels gives -50, and the drop at the same x gives 0.
    Move(310, 12);
    Move(305, 12);
    Up(305, 12);
    // Keys 0..1 packed as 0 * 65536 + 1.
    const DWORD packed = 0 * 65536 + 1;
    std::vector<EventLog::Event> expected = {{TMEV_EXPRESSION_MOVE_DRAG, 100, packed, 0},
                                             {TMEV_EXPRESSION_MOVE_DRAG, -50, packed, 0},
                                             {TMEV_EXPRESSION_MOVE_DROP, 0, packed, 0},
                                             {TMEV_CLICK_EXPRESSION, -1, 0, 0}};
    EXPECT_EQ(
        EventsOf({TMEV_EXPRESSION_MOVE_DRAG, TMEV_EXPRESSION_MOVE_DROP, TMEV_CLICK_EXPRESSION}),
        expected);
}

TEST_F(ExpressionRowTest, KeyUnderAMotionClipCannotBePicked) {
    AddKey(3000, 100, 1);
    _QVDOMEMFloatKeyEdit clipKey{};
    clipKey.dwTime = 2500; // one loop of 1000 ms over the expression key
    clipKey.fValue[2] = 1;
    clipKey.fValue[3] = 256;
    clipKey.dwLength = 1000;
    clip.Keys(KeyList::Motion).AddKey(&clipKey);
    Refresh();
    log.events.clear();
    // With the clip key over the expression key, pressing its icon and dragging neither selects
    // the key nor raises a move event.
    Down(300, 10);
    Move(320, 10);
    Up(320, 10);
    EXPECT_NE(Row()->m_arrItems[0].nState, ITEM_SELECTED);
    EXPECT_TRUE(
        EventsOf({TMEV_EXPRESSION_MOVE_DRAG, TMEV_EXPRESSION_MOVE_DROP, TMEV_CLICK_EXPRESSION})
            .empty());
    // Its level cannot be grabbed either.
    Down(300, 47);
    // Pressing at y = 47, on the key's level bar, and dragging raises no level event either.
    Move(300, 30);
    Up(300, 30);
    EXPECT_TRUE(EventsOf({TMEV_EXPRESSION_LEVEL_DRAG, TMEV_EXPRESSION_LEVEL_DROP}).empty());
}
