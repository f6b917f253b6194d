/*
 * Drives both comic rows, upper and lower, through one parameterized fixture. Each ComicRowCase
 * supplies the row's track, key list, host y, body picture and event codes. Every test adds effect
 * keys, rebuilds the timeline and checks item geometry, hit testing and the events raised by mouse
 * gestures. An effect is a key whose third value picks a template and whose fourth counts that
 * template's plays.
 */
#include "ControlFixture.h"

#include "support/WaveData.h"
#include "tracks/QVTMOSComicEffect.h"

#include "qvplatform/module.h"

#include <limits>

namespace {

constexpr int ROW_X = 120;

int Width(const _QVTMTRACKITEM& item) {
    // The item's width travels as the signed high word of nParam2.
    return (short)HIWORD((DWORD)item.nParam2);
}

// What sets the two rows apart, as the host sees it.
struct ComicRowCase {
    const char* name;
    int track;
    KeyList list;
    int top; // host y of the row
    UINT body;
    UINT moveDrag, moveDrop, loopDrag, loopDrop, scaleDrag, scaleDrop, click;
    int switchY, insideY; // row y that asks to switch rows, and the nearest that does not
};

// The upper row's top is at 202 and the lower's at 221. A switch is asked when the upper row is
// dragged down to y 20, or the lower row up to y -1.
const ComicRowCase ROWS[] = {
    {"Upper", TRACK_COMIC, KeyList::Comic, 202, 16015, 5, 6, 21, 22, 27, 28, 121, 20, 19},
    {"Lower", TRACK_COMIC_EX, KeyList::ComicEx, 221, 16048, 15, 16, 23, 24, 29, 30, 126, -1, 0},
};

} // namespace

// 8.8 s on the 880-pixel rows: 10 ms and 441 samples per pixel. Template 0 plays 500 ms.
class ComicRowsTest : public ControlTest, public ::testing::WithParamInterface<ComicRowCase> {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        frame->RegistInterface(&log);
        BindAudio(8800);
        // Template 0 exists before any effect refers to it.
        AddTemplate(500);
    }
    const ComicRowCase& R() { return GetParam(); }
    CQVTMOSComicEffect* Row() { return static_cast<CQVTMOSComicEffect*>(Track(R().track)); }
    const _QVTMTRACKITEM& Item(int i) { return Row()->m_arrItems[i]; }
    void AddTemplate(WORD duration, short speed = 256) {
        _QVDOMemComicTemplate tmpl{};
        tmpl.wDuration = duration;
        _QVDOMemComicExtInfo ext{};
        ext.nSpeed = speed;
        clip.Comic().AddTemplate(&tmpl, &ext);
    }
    void AddEffect(DWORD ms, float loops, float tmpl = 0, DWORD flags = 0) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwMask = 255;
        key.dwTime = ms;
        key.fValue[2] = tmpl;
        key.fValue[3] = loops;
        key.dwFlags = flags;
        clip.Keys(R().list).AddKey(&key);
    }
    void Rebuild() {
        frame->UpdateTimeLine(TMUPDATE_REBUILD, 0, 0);
        qvheadless::ProcessPending();
    }
    void Down(int x, int y, UINT mods = 0) {
        // Forgetting the last click keeps consecutive presses from pairing into a double click.
        qvheadless::ForgetClick();
        qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + x, R().top + y, mods);
    }
    void Move(int x, int y, UINT mods = 0) {
        qvheadless::MouseMove(ROW_X + x, R().top + y, MK_LBUTTON | mods);
    }
    void Up(int x, int y, UINT mods = 0) {
        qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + x, R().top + y, mods);
    }
    bool Raised(UINT code) {
        for (const auto& e : log.events)
            if (e.code == code)
                return true;
        return false;
    }
    EventLog::Event Last(UINT code) {
        for (auto it = log.events.rbegin(); it != log.events.rend(); ++it)
            if (it->code == code)
                return *it;
        // A missing event fails the test and returns an empty event, so the caller's comparison
        // fails too.
        ADD_FAILURE() << "no event " << code;
        return {};
    }
};

TEST_P(ComicRowsTest, EffectsSpanTheirPlaysAreCutByTheNextAndPickedOverTwelvePixels) {
    AddEffect(1000, 2);     // 100 px, cut by the next at 50
    AddEffect(1500, 0.02f); // a pixel less a little
    AddEffect(3000, 2, 0, 4);
    AddEffect(3000, 2);
    AddEffect(8500, 4); // past the right edge
    Rebuild();
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 5);
    struct Expect {
        int x, width;
        DWORD end;
        int flags;
    };
    // x is the start in ms divided by 10. Two plays of 500 ms span 100 px, cut to 50 by the effect
    // at 1500 ms. 0.02 plays are 10 ms, one pixel. The last effect starts at 850 and keeps only
    // the row's remaining 30 of 880 pixels.
    const Expect expect[] = {
        {100, 50, 44 * 1500, 0}, // whole samples per millisecond, not the next one's sample
        {150, 1, 66150 + 441, 0},      {300, 100, 132300 + 44100, 4},
        {300, 100, 132300 + 44100, 0}, {850, 30, Row()->m_nEndSample, 0},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Item(i).nX, expect[i].x);
        EXPECT_EQ(Width(Item(i)), expect[i].width);
        EXPECT_EQ(Item(i).nEndSample, expect[i].end);
        EXPECT_EQ(Item(i).nKeyFlags, expect[i].flags);
        // dParam holds the pixels per play for every item: 500 ms at 10 ms a pixel.
        EXPECT_DOUBLE_EQ(Item(i).dParam, 50.0);
    }
    auto hit = [&](int x) {
        CPoint pt(x, 10);
        return Row()->HitTest(&pt);
    };
    // Picking covers twelve pixels from an item's x, so the 1-pixel effect at 150 is still hit at
    // 161 but not at 162.
    EXPECT_EQ(hit(150), 1);
    EXPECT_EQ(hit(161), 1);
    EXPECT_EQ(hit(162), -1);
    EXPECT_EQ(hit(310), 3); // of two at one time the later one
    // The row draws the body picture inside the items that span 300..400.
    EXPECT_EQ(qvheadless::Pixel(ROW_X + 330, R().top + 5), BitmapPixel(R().body, 0, 3));
}

TEST_P(ComicRowsTest, ARangeSelectsAnEffectOnlyWhenItsStartLiesInside) {
    AddEffect(1000, 2);       // 1000..2000 ms
    AddEffect(2500, 1);       // starts inside
    AddEffect(3000, 1, 0, 4); // starts inside but is never picked by a range
    AddEffect(5000, 1);
    Rebuild();
    // The range runs from 1500 to 3500 ms. Only the effect at 2500 starts inside it: the one at
    // 1000 merely overlaps, and the flagged one at 3000 is skipped.
    frame->OnSelectStart(R().track, MsToSamples(clip.Record()->pWave, 1500), TRUE);
    frame->OnSelectEnd(R().track, MsToSamples(clip.Record()->pWave, 3500), TRUE);
    const int expect[] = {ITEM_SHOWN, ITEM_SELECTED, ITEM_SHOWN, ITEM_SHOWN};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Item(i).nState, expect[i]) << i;
}

TEST_P(ComicRowsTest, EdgeDragsReportLoopsAndScaleWithTheRowsCodes) {
    AddEffect(1000, 2); // 100..200 px in plays of 50 px
    Rebuild();
    // A press on the last pixel of the 100..200 span grabs the right edge, shown by the sizewe
    // cursor.
    Down(199, 10);
    EXPECT_STREQ(qvheadless::CursorName(), "sizewe");
    Move(330, 10);
    // At 330 the span would be 230 px, 4.6 plays of 50 px, reported as 5.
    EXPECT_EQ(Last(R().loopDrag), (EventLog::Event{R().loopDrag, 5, 0, 0}));
    Move(60, 10);
    log.events.clear();
    // Dragged left of the start at 100, the count stays at 1, and the drop is followed by the
    // button-up event.
    Up(60, 10);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{R().loopDrop, 1, 0, 0},
                                                        {TMEV_BUTTON_UP_DONE, R().track, 0, 0}}));

    // 10 ms per pixel against plays of 500 ms: 5.12 scale units per pixel, shared by 2 loops.
    Down(199, 10, MK_CONTROL);
    Move(210, 10, MK_CONTROL);
    EXPECT_EQ(Last(R().scaleDrag), (EventLog::Event{R().scaleDrag, 25, 0, 0}));
    Up(210, 10, MK_CONTROL);
    EXPECT_EQ(Last(R().scaleDrop), (EventLog::Event{R().scaleDrop, 25, 0, 0}));
    // Ctrl let go before the button: the drop changes nothing.
    Down(199, 10, MK_CONTROL);
    Move(250, 10);
    log.events.clear();
    Up(250, 10);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{R().scaleDrop, 0, 0, 0},
                                                        {TMEV_BUTTON_UP_DONE, R().track, 0, 0}}));
}

TEST_P(ComicRowsTest, DraggingSelectedEffectsPastTheEdgeAsksToSwitchRows) {
    AddEffect(1000, 2);
    AddEffect(4000, 2);
    Rebuild();
    // A press inside the first effect selects it and starts a move.
    Down(150, 10);
    Move(160, R().insideY);
    // 10 pixels to the right at 10 ms per pixel report a move of 100 ms.
    EXPECT_EQ(Last(R().moveDrag), (EventLog::Event{R().moveDrag, 100, 0, 0}));
    EXPECT_FALSE(Raised(TMEV_COMIC_SWITCH_TRACK));
    // Leaving toward the other row raises the switch request with this row's track; the drop that
    // follows reports 0.
    Move(170, R().switchY);
    EXPECT_EQ(Last(TMEV_COMIC_SWITCH_TRACK),
              (EventLog::Event{TMEV_COMIC_SWITCH_TRACK, R().track, 0, 0}));
    Up(170, R().switchY);
    EXPECT_EQ(Last(R().moveDrop), (EventLog::Event{R().moveDrop, 0, 0, 0}));

    // Not while a selected effect lies on a motion clip: the host has just moved it onto one.
    log.events.clear();
    Down(150, 10);
    Move(160, 10);
    _QVDOMEMFloatKeyEdit key{};
    key.dwTime = 500;
    key.fValue[2] = 1;
    key.fValue[3] = 256;
    key.dwLength = 1000;
    // The motion key spans 500..1500 ms and covers the effect at 1000 ms. A KEEP_STATES update
    // leaves the effect selected while the drag goes on.
    clip.Keys(KeyList::Motion).AddKey(&key);
    frame->UpdateTimeLine(TMUPDATE_KEEP_STATES, R().track, 0);
    ASSERT_EQ(Item(0).nState, ITEM_SELECTED);
    Move(170, R().switchY);
    EXPECT_TRUE(Raised(R().moveDrag));
    EXPECT_FALSE(Raised(TMEV_COMIC_SWITCH_TRACK));
    Up(170, R().switchY);
}

TEST_P(ComicRowsTest, AClickOnAnEffectOverAMotionClipIsSwallowed) {
    AddEffect(1000, 2);
    _QVDOMEMFloatKeyEdit key{};
    key.dwTime = 500;
    key.fValue[2] = 1;
    key.fValue[3] = 256;
    // The motion clip spans 500..2500 ms and covers the effect's 1000..2000.
    key.dwLength = 2000;
    clip.Keys(KeyList::Motion).AddKey(&key);
    Rebuild();
    log.events.clear();
    Down(150, 10);
    Move(180, 10);
    Up(180, 10);
    // No click, button-up or move event fires, the item stays unselected and the mouse capture is
    // released.
    for (UINT code : {R().click, (UINT)TMEV_BUTTON_UP_DONE, R().moveDrag, R().moveDrop})
        EXPECT_FALSE(Raised(code)) << code;
    EXPECT_EQ(Item(0).nState, ITEM_SHOWN);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// Template indexes, durations and speeds come from the data as they are.
TEST_P(ComicRowsTest, BadTemplatesGiveTheLeastBlockAndNoScaleDrag) {
    AddTemplate(0);         // 1: no duration
    AddTemplate(500, 0);    // 2: no speed
    AddTemplate(500, -256); // 3: backwards
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Indexes 7, -3, NaN and 1e20 name no template, and 1 names the template of zero duration.
    // Together with the NaN, -inf and 1e30 play counts below, each gives a 1-pixel item.
    const float indexes[] = {7, -3, nan, 1e20f, 1};
    DWORD ms = 0;
    for (float index : indexes)
        AddEffect(ms += 500, 3, index);
    AddEffect(4000, nan);
    AddEffect(4500, -inf);
    AddEffect(5000, 1e30f);
    AddEffect(6000, 2, 2);
    AddEffect(7000, 2, 3);
    Rebuild();
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 10);
    for (int i = 0; i < 8; ++i) {
        if (i == 7) // 1e30 loops: cut by the next effect
            continue;
        EXPECT_EQ(Width(Item(i)), 1) << i;
    }
    for (int i = 0; i < 5; ++i) {
        CPoint pt(Item(i).nX + 11, 10);
        EXPECT_EQ(Row()->HitTest(&pt), i); // still picked, so it can be deleted
    }
    // Templates 2 and 3 still span 100 px, two plays of 500 ms. With zero or negative speed,
    // though, a Ctrl edge drag scales nothing and only the button-up event fires.
    for (int i : {8, 9}) {
        EXPECT_EQ(Width(Item(i)), 100) << i;
        const int x = Item(i).nX + 99;
        log.events.clear();
        Down(x, 10, MK_CONTROL);
        Move(x + 20, 10, MK_CONTROL);
        Up(x + 20, 10, MK_CONTROL);
        EXPECT_FALSE(Raised(R().scaleDrag)) << i;
        EXPECT_FALSE(Raised(R().scaleDrop)) << i;
        EXPECT_TRUE(Raised(TMEV_BUTTON_UP_DONE)) << i;
    }
}

// Instances are named after the case, giving Upper and Lower.
INSTANTIATE_TEST_SUITE_P(Both, ComicRowsTest, ::testing::ValuesIn(ROWS),
                         [](const auto& info) { return std::string(info.param.name); });
