/*
 * Tests how the motion clip row turns each key of the motion list into a block. The block's width,
 * loop count, end sample and cycle follow from the key's time, loops, scale and cycle length. The
 * tests also cover how blocks are cut, drawn, named and hit, and what edge drags and block drags
 * report. MotionClipRowTest binds 8.8 s of audio so the arithmetic lands on whole pixels, adds
 * keys with AddClip, rebuilds through the frame, then reads items, host pixels and the event log.
 * MotionClipAnswersTest writes items directly to test the frame's queries about clips.
 */
#include "ControlFixture.h"

#include "tracks/QVTMOSMotionClip.h"

#include "qvplatform/module.h"

#include <cmath>
#include <limits>

namespace {

// Rows start at host x 120, so row x 0 is host x 120.
constexpr int ROW_X = 120;
constexpr int ROW_Y = 47; // the motion clip row's top in host pixels
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// nParam2 packs the block's width in pixels in the high word, read as signed, and its loop count
// in the low word, read as unsigned.
int Width(const _QVTMTRACKITEM& item) {
    return (short)HIWORD((DWORD)item.nParam2);
}
int Loops(const _QVTMTRACKITEM& item) {
    return LOWORD((DWORD)item.nParam2);
}

} // namespace

// 8.8 s on the 880-pixel rows: 10 ms and 441 samples per pixel.
class MotionClipRowTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        frame->RegistInterface(&log);
        BindAudio(8800);
    }
    CQVTMOSMotionClip* Row() { return static_cast<CQVTMOSMotionClip*>(Track(TRACK_MOTION_CLIP)); }
    // A clip of loops cycles of cycleMs at time scale scale (256 = 1.0), named by entry name.
    void AddClip(DWORD ms, float loops, DWORD cycleMs, float scale = 256.0f, float name = 0.0f) {
        _QVDOMEMFloatKeyEdit key{};
        key.dwMask = 255;
        key.dwTime = ms;
        key.fValue[2] = loops;
        key.fValue[3] = scale;
        key.fValue[5] = name;
        key.dwLength = cycleMs;
        clip.Keys(KeyList::Motion).AddKey(&key);
    }
    // ProcessPending lets work queued by the rebuild, such as painting, run before items or pixels
    // are read.
    void Rebuild() {
        frame->UpdateTimeLine(TMUPDATE_REBUILD, 0, 0);
        qvheadless::ProcessPending();
    }
    const _QVTMTRACKITEM& Item(int i) { return Row()->m_arrItems[i]; }
    COLORREF RowPixel(int x, int y) { return qvheadless::Pixel(ROW_X + x, ROW_Y + y); }
    std::vector<UINT> Codes() {
        std::vector<UINT> codes;
        for (const auto& e : log.events)
            codes.push_back(e.code);
        return codes;
    }
    bool Raised(UINT code) {
        for (const auto& e : log.events)
            if (e.code == code)
                return true;
        return false;
    }
    // Searches from the newest event, so a drag's latest step is returned; a missing code fails
    // the test and returns an empty event.
    EventLog::Event Last(UINT code) {
        for (auto it = log.events.rbegin(); it != log.events.rend(); ++it)
            if (it->code == code)
                return *it;
        ADD_FAILURE() << "no event " << code;
        return {};
    }
};

TEST_F(MotionClipRowTest, BlocksSpanTheirLoopsAndAreCutByTheNextClipAndTheRightEdge) {
    AddClip(500, 3, 200);       // 60 px
    AddClip(2000, 2, 300, 512); // double scale: 600 ms cycles, 120 px
    AddClip(4000, 4, 500);      // 200 px, cut by the next at 100 px
    AddClip(5000, 0.01f, 100);  // a tenth of a pixel
    AddClip(8000, 5, 500);      // runs past the right edge
    Rebuild();
    struct Expect {
        int x, width, loops;
        DWORD end;
        double cycle;
    };
    // Ends are in samples at 441 per pixel. 500 ms is 22050, and three 200 ms loops add 26460. The
    // scaled clip ends at 88200 plus two 600 ms cycles, 52920. The cut clip ends at the next
    // clip's 5000 ms, 220500, yet keeps loop count 4. The 1 ms clip adds 44 samples, is drawn one
    // pixel wide and counts 0 whole loops. dParam is the cycle in pixels, so 200 ms is 20.
    const Expect expect[] = {
        {50, 60, 3, 22050 + 26460, 20.0},
        {200, 120, 2, 88200 + 52920, 60.0},
        {400, 100, 4, 220500, 50.0},
        {500, 1, 0, 220500 + 44, 10.0},
        {800, 80, 5, Row()->m_nEndSample, 50.0},
    };
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Item(i).nOrder, i);
        EXPECT_EQ(Item(i).nX, expect[i].x);
        EXPECT_EQ(Width(Item(i)), expect[i].width);
        EXPECT_EQ(Loops(Item(i)), expect[i].loops);
        EXPECT_EQ(Item(i).nEndSample, expect[i].end);
        EXPECT_NEAR(Item(i).dParam, expect[i].cycle, 1e-9);
        EXPECT_EQ(Item(i).nState, ITEM_SHOWN);
    }
}

// Both clips at 1000 ms get the full 2000 ms (200 px) and end at 3000 ms, sample 132300, so
// neither cuts the other. A point inside both and the edge near x 298 resolve to item 1, the later
// one.
TEST_F(MotionClipRowTest, OfClipsAtOneTimeOnlyTheLaterIsDrawnAndHit) {
    AddClip(1000, 2, 1000, 256, 0);
    AddClip(1000, 2, 1000, 256, 1);
    AddClip(3000, 1, 500);
    Rebuild();
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 3);
    for (int i : {0, 1}) {
        EXPECT_EQ(Width(Item(i)), 200);
        EXPECT_EQ(Item(i).nEndSample, 132300u);
    }
    CPoint inside(150, 10);
    EXPECT_EQ(Row()->HitTest(&inside), 1);
    CPoint edge(298, 10);
    EXPECT_EQ(Row()->HitTestEdge(&edge), 1);

    // The earlier one selected does not show: the later one is drawn over its place.
    const COLORREF body = BitmapPixel(16038, 0, 1), selected = BitmapPixel(16039, 0, 1);
    ASSERT_NE(body, selected);
    // Pixel 120 lies inside both blocks, so it shows item 1's look: body while only item 0 is
    // selected, the selected look once item 1 is.
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 0);
    qvheadless::ProcessPending();
    EXPECT_EQ(RowPixel(120, 4), body);
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 1, 1);
    qvheadless::ProcessPending();
    EXPECT_EQ(RowPixel(120, 4), selected);
}

// Four clips 20 ms apart and 20 ms long are 2-pixel blocks at x 100, 102, 104 and 106.
TEST_F(MotionClipRowTest, InnerBlocksOfACrowdAreNotDrawn) {
    const COLORREF background = RowPixel(300, 4);
    const COLORREF selected = BitmapPixel(16039, 0, 1);
    for (DWORD ms : {1000, 1020, 1040, 1060})
        AddClip(ms, 1, 20);
    Rebuild();
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 3);
    qvheadless::ProcessPending();
    // Blocks of 2 pixels, each 2 from the last: only the first and the last leave a mark.
    ASSERT_NE(background, selected);
    for (int x : {100, 101, 106, 107})
        EXPECT_EQ(RowPixel(x, 4), selected) << x;
    for (int x : {102, 103, 104, 105})
        EXPECT_EQ(RowPixel(x, 4), background) << x;
}

// The first clip's 200 ms cycles are 20 px, so dividers fall at 120, 140, 160 and 180, and the
// mid-cycle column 130 is body; the cut at 2000 ms stops them. The third clip's 5 ms cycles are
// half a pixel, so its 50-pixel block from 400 shows no divider in 406..443.
TEST_F(MotionClipRowTest, DividersStopAtTheCutAndNeedACycleOfAPixel) {
    const COLORREF divider = BitmapPixel(16040, 0, 3), body = BitmapPixel(16038, 0, 3);
    ASSERT_NE(divider, body);
    AddClip(1000, 10, 200); // cycles of 20 px, cut at 100 px by the next clip
    AddClip(2000, 1, 500);
    AddClip(4000, 100, 5); // half-pixel cycles
    Rebuild();
    EXPECT_EQ(Loops(Item(0)), 10);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(RowPixel(100 + 20 * k, 6), divider) << k;
    EXPECT_EQ(RowPixel(130, 6), body);
    EXPECT_NE(RowPixel(220, 6), divider); // past the cut: the next clip's body
    for (int x = 406; x < 444; ++x)
        EXPECT_EQ(RowPixel(x, 6), body) << x;
}

TEST_F(MotionClipRowTest, AClipPartlyLeftOfTheViewKeepsTheDividersOfItsVisiblePart) {
    const COLORREF divider = BitmapPixel(16040, 0, 3);
    AddClip(1000, 8, 500); // 1000..5000 ms in cycles of 500 ms
    Rebuild();
    // 2000..6400 ms: 5 ms per pixel.
    frame->OnScroll(88200, 282240);
    qvheadless::ProcessPending();
    // The clip's 1000 ms start lands at (1000 - 2000) / 5 = -200, and its 4000 ms length at 800
    // px. Its 100-pixel cycles put dividers every hundred from -100, and those inside the view
    // still appear.
    ASSERT_EQ(Item(0).nX, -200);
    ASSERT_EQ(Width(Item(0)), 800);
    for (int x : {100, 200, 300, 400, 500})
        EXPECT_EQ(RowPixel(x, 6), divider) << x;
}

// Names 0 to 2 index the host's list, losing folder and extension for either separator, while
// Run.fast keeps its inner dot. 7 and 1e20 lie past the list and give empty names. -1 and NaN take
// the dragged file's name, which turns empty once m_pszDragFile is cleared.
TEST_F(MotionClipRowTest, NamesComeFromTheHostListOrTheDraggedFileWithoutFolderAndExtension) {
    log.names.Add(L"Walk");
    log.names.Add(L"C:\\clips\\Run.fast.mcp");
    log.names.Add(L"/home/me/jump.mcp");
    Row()->m_pszDragFile = L"/tmp/drag/Kick.mcp";
    const float names[] = {0, 1, 2, 7, 1e20f, -1, NaN};
    DWORD ms = 0;
    for (float name : names)
        AddClip(ms += 1000, 1, 100, 256, name);
    Rebuild();
    const wchar_t* expect[] = {L"Walk", L"Run.fast", L"jump", L"", L"", L"Kick", L"Kick"};
    ASSERT_EQ(Row()->m_arrClipNames.GetSize(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Row()->m_arrClipNames[i], CString(expect[i])) << i;

    Row()->m_pszDragFile = nullptr;
    Rebuild();
    EXPECT_EQ(Row()->m_arrClipNames[5], CString());
}

TEST_F(MotionClipRowTest, ANameTooWideEndsInDots) {
    // The name font as the row made it, to know how many characters fit.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&Row()->m_lfName);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    ASSERT_GT(tm.tmAveCharWidth, 0);
    EXPECT_EQ(Row()->m_lfName.lfHeight, -11); // 8 points at 96 pixels per inch
    EXPECT_EQ(CString(Row()->m_lfName.lfFaceName), CString(L"Arial"));
    EXPECT_EQ(Row()->m_crName, RGB(255, 255, 255));

    // A block of 100 px has 100 - 5 - 7 pixels for its name, one of 15 px has 3. Names come
    // from the dragged file's path here, which may end in dots before its extension.
    AddClip(1000, 1, 1000, 256, -1);
    AddClip(5000, 1, 150, 256, -1);
    auto render = [&](const wchar_t* path, int from, int to) {
        Row()->m_pszDragFile = path;
        Rebuild();
        std::vector<COLORREF> pixels;
        for (int y = 6; y < 22; ++y)
            for (int x = from; x < to; ++x)
                pixels.push_back(RowPixel(x, y));
        return pixels;
    };
    const CString longName = L"Extraordinarily long clip name";
    // fit is how many average-width characters fill the 88 pixels. The expected name is longName
    // cut to fit - 3 characters plus three dots, compared pixel for pixel with a render of that
    // string.
    const int fit = 88 / tm.tmAveCharWidth;
    ASSERT_GT(fit, 3);
    ASSERT_GT(longName.GetLength(), fit);
    const CString expected = longName.Left(fit - 3) + L"...";
    const auto cut = render(longName + L".mcp", 100, 200);
    EXPECT_EQ(cut, render(expected + L".mcp", 100, 200)) << expected.Utf8();
    // Against an empty path the render differs, so the cut name really is drawn. Below, '....mcp'
    // loses its extension and leaves just '...', the expected look of the 15-pixel block at 5000
    // ms.
    EXPECT_NE(cut, render(L"", 100, 200));
    // With room for three characters or fewer only the dots are left.
    EXPECT_EQ(render(longName + L".mcp", 500, 515), render(L"....mcp", 500, 515));
}

// Each clip is one loop of width*10 ms, so blocks are 20, 7, 6, 5, 4 and 1 pixels wide. The handle
// is 3 columns where there is room and width - 4 below that: 6 gives 2, 5 gives 1, and 4 or less
// gives none. The scan runs two pixels past each side, and y 25 never hits.
TEST_F(MotionClipRowTest, EdgeHandleIsTheLastThreePixelsOfABlockWiderThanFour) {
    const struct {
        DWORD ms;
        int width, handle;
    } cases[] = {{1000, 20, 3}, {2000, 7, 3}, {3000, 6, 2},
                 {4000, 5, 1},  {5000, 4, 0}, {6000, 1, 0}};
    for (const auto& c : cases)
        AddClip(c.ms, 1, (DWORD)c.width * 10);
    Rebuild();
    for (int i = 0; i < 6; ++i) {
        int hits = 0;
        for (int x = Item(i).nX - 2; x < Item(i).nX + cases[i].width + 2; ++x) {
            CPoint pt(x, 10);
            hits += Row()->HitTestEdge(&pt) == i;
            CPoint outside(x, 25);
            EXPECT_EQ(Row()->HitTestEdge(&outside), -1);
        }
        EXPECT_EQ(hits, cases[i].handle) << "width " << cases[i].width;
    }
    // Row x 118 is within the 20-pixel block's last three columns, 117..119, so the cursor is
    // sizewe; row x 110 is in the body and gives the arrow.
    qvheadless::MouseMove(ROW_X + 118, ROW_Y + 10);
    EXPECT_STREQ(qvheadless::CursorName(), "sizewe");
    qvheadless::MouseMove(ROW_X + 110, ROW_Y + 10);
    EXPECT_STREQ(qvheadless::CursorName(), "arrow");
}

// The press at 249 grabs the handle of the block 100..250. Dragging the edge to 320 makes it about
// 4.4 cycles of 50 px, reported as 5 loops. Dragging left of the block's start still gives 1 on
// release, followed by the row's button-up event, and the cursor and capture are released.
TEST_F(MotionClipRowTest, EdgeDragReportsWholeLoopsAndAtLeastOne) {
    AddClip(1000, 3, 500); // 100..250 px in cycles of 50 px
    Rebuild();
    log.events.clear();
    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 249, ROW_Y + 10);
    EXPECT_STREQ(qvheadless::CursorName(), "sizewe");
    EXPECT_EQ(Item(0).nState, ITEM_SELECTED); // the press selected it
    qvheadless::MouseMove(ROW_X + 320, ROW_Y + 10, MK_LBUTTON);
    EXPECT_EQ(Last(TMEV_MOTION_CLIP_LOOP_DRAG), (EventLog::Event{25, 5, 0, 0}));
    qvheadless::MouseMove(ROW_X + 40, ROW_Y + 10, MK_LBUTTON);
    log.events.clear();
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 40, ROW_Y + 10);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{26, 1, 0, 0}, {204, 8, 0, 0}}));
    EXPECT_STREQ(qvheadless::CursorName(), "arrow");
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// 5.12 is 256 times 10 ms per pixel over the 500 ms cycle. Changes are measured from the block's
// end at 250: +10 px gives 10 * 5.12 / 3 = 17.07, reported as 17, and -30 px gives -51.2, reported
// as -51. The release at 260 reports 17 again.
TEST_F(MotionClipRowTest, CtrlEdgeDragReportsTheScaleChangeAndZeroWhenCtrlGoesFirst) {
    AddClip(1000, 3, 500);
    Rebuild();
    // 10 ms per pixel against 500 ms cycles: 5.12 scale units per pixel, shared by 3 loops.
    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 249, ROW_Y + 10, MK_CONTROL);
    EXPECT_FLOAT_EQ(Row()->m_fScalePerPixel, 5.12f);
    qvheadless::MouseMove(ROW_X + 260, ROW_Y + 10, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(Last(TMEV_MOTION_CLIP_SCALE_DRAG), (EventLog::Event{31, 17, 0, 0}));
    qvheadless::MouseMove(ROW_X + 220, ROW_Y + 10, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(Last(TMEV_MOTION_CLIP_SCALE_DRAG), (EventLog::Event{31, -51, 0, 0}));
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 260, ROW_Y + 10, MK_CONTROL);
    EXPECT_EQ(Last(TMEV_MOTION_CLIP_SCALE_DROP), (EventLog::Event{32, 17, 0, 0}));

    // Ctrl is held on this press but gone by the move, so no scale step is reported and the
    // release reports a scale change of 0 before the row's button-up event.
    qvheadless::ForgetClick();
    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 249, ROW_Y + 10, MK_CONTROL);
    log.events.clear();
    qvheadless::MouseMove(ROW_X + 300, ROW_Y + 10, MK_LBUTTON);
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 300, ROW_Y + 10);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{32, 0, 0, 0}, {204, 8, 0, 0}}));
}

// Both blocks are selected and the press lands on the first. The vertical-only move reports
// nothing. Then +30 px is 300 ms and -10 px is -100 ms, each step on its own, with packed holding
// 0 and 1 in its high and low words. The release reports 0, then -1.
TEST_F(MotionClipRowTest, DraggingASelectedBlockReportsItsMoveInMilliseconds) {
    AddClip(1000, 3, 500);
    AddClip(4000, 1, 500);
    Rebuild();
    frame->OnSelectTrackItems(TRACK_MOTION_CLIP, 0, 1);
    log.events.clear();
    qvheadless::MouseDown(qvheadless::Button::Left, ROW_X + 150, ROW_Y + 10);
    qvheadless::MouseMove(ROW_X + 150, ROW_Y + 12, MK_LBUTTON); // no horizontal move yet
    EXPECT_FALSE(Raised(TMEV_MOTION_CLIP_MOVE_DRAG));
    qvheadless::MouseMove(ROW_X + 180, ROW_Y + 10, MK_LBUTTON);
    qvheadless::MouseMove(ROW_X + 170, ROW_Y + 10, MK_LBUTTON);
    qvheadless::MouseUp(qvheadless::Button::Left, ROW_X + 170, ROW_Y + 10);
    const DWORD packed = 0 * 65536 + 1;
    EXPECT_EQ(Codes(), (std::vector<UINT>{155, 202, 202, 17, 17, 18, 127, 202, 204}));
    EXPECT_EQ(log.events[3], (EventLog::Event{17, 300, packed, 0}));
    EXPECT_EQ(log.events[4], (EventLog::Event{17, -100, packed, 0}));
    EXPECT_EQ(log.events[5], (EventLog::Event{18, 0, packed, 0}));
    EXPECT_EQ(log.events[6], (EventLog::Event{127, -1, 0, 0}));
}

// TMUPDATE_SELECT_NEW selects only the clip added since the last build, the one at 2000 ms that is
// now item 1.
TEST_F(MotionClipRowTest, NewClipsAreSelectedInModeTwo) {
    AddClip(1000, 1, 500);
    AddClip(3000, 1, 500);
    Rebuild();
    AddClip(2000, 1, 500);
    frame->UpdateTimeLine(TMUPDATE_SELECT_NEW, TRACK_MOTION_CLIP, 0);
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 3);
    EXPECT_EQ(Item(0).nState, ITEM_SHOWN);
    EXPECT_EQ(Item(1).nState, ITEM_SELECTED);
    EXPECT_EQ(Item(2).nState, ITEM_SHOWN);
    // Mode 1 keeps no states when the count changed.
    AddClip(5000, 1, 500);
    EXPECT_FALSE(Row()->UpdateItems(1));
}

// Loop counts, scales and lengths from the data can be anything: the rebuild, the paint and the
// edge drags stay sane.
TEST_F(MotionClipRowTest, BadKeyValuesGiveSaneBlocksAndDragsRaiseNothing) {
    const struct {
        float loops, scale;
        DWORD length;
    } keys[] = {
        {NaN, 256, 500}, {INF, 256, 500},     {-INF, 256, 500}, {1e30f, 256, 100}, {0, 256, 500},
        {-3, 256, 500},  {2, NaN, 500},       {2, INF, 500},    {2, 0, 500},       {2, -256, 500},
        {2, 256, 0},     {1e9f, 1e-6f, 1000}, {-2, -256, 500},
    };
    // Keys are 600 ms apart. Each block must have a width of at least 0 ending within 880 px, an
    // end not before its start, and a cycle that is a number.
    DWORD ms = 0;
    for (const auto& k : keys)
        AddClip(ms += 600, k.loops, k.length, k.scale);
    Rebuild();
    ASSERT_EQ(Row()->m_arrItems.GetSize(), 13);
    for (int i = 0; i < 13; ++i) {
        const _QVTMTRACKITEM& item = Item(i);
        EXPECT_GE(Width(item), 0) << i;
        EXPECT_LE(item.nX + Width(item), 880) << i;
        EXPECT_GE(item.nEndSample, item.nStartSample) << i;
        EXPECT_FALSE(std::isnan(item.dParam)) << i;
    }
    EXPECT_EQ(Loops(Item(3)), 0xFFFF); // saturated, not wrapped into the width
    EXPECT_EQ(Loops(Item(5)), 0);

    // Negative loops of negative cycles: a block with a handle but no loop count or cycle to
    // drag by.
    const _QVTMTRACKITEM& odd = Item(12);
    ASSERT_GT(Width(odd), 4);
    // The press lands on the block's last column, inside its handle.
    const int handleX = ROW_X + odd.nX + Width(odd) - 1;
    // A plain and a Ctrl edge drag are both tried. Neither raises codes 25, 26, 31 or 32, the ones
    // the earlier loop and scale drags raised, yet the gesture still ends with
    // TMEV_BUTTON_UP_DONE.
    for (UINT mods : {0u, (UINT)MK_CONTROL}) {
        log.events.clear();
        qvheadless::ForgetClick();
        qvheadless::MouseDown(qvheadless::Button::Left, handleX, ROW_Y + 10, mods);
        qvheadless::MouseMove(handleX + 30, ROW_Y + 10, MK_LBUTTON | mods);
        qvheadless::MouseUp(qvheadless::Button::Left, handleX + 30, ROW_Y + 10, mods);
        for (UINT code : {25u, 26u, 31u, 32u})
            EXPECT_FALSE(Raised(code)) << code;
        EXPECT_TRUE(Raised(TMEV_BUTTON_UP_DONE));
    }
}

// Host y 205 lies in the comic row, under the clip drawn from x 100 to 200. Body columns are the
// clip colour blended at alpha 128 over the earlier pixel, and the first column at 140. blend
// rounds each channel to nearest by adding 127 before dividing by 255.
TEST_F(MotionClipRowTest, OtherRowsShowTheClipsAsATranslucentBand) {
    const COLORREF before = qvheadless::Pixel(ROW_X + 150, 205);
    AddClip(1000, 1, 1000);
    Rebuild();
    const COLORREF clipColor = RGB(59, 89, 162);
    auto blend = [](COLORREF src, COLORREF dst, int a) {
        auto ch = [&](int s, int d) { return (s * a + d * (255 - a) + 127) / 255; };
        return RGB(ch(GetRValue(src), GetRValue(dst)), ch(GetGValue(src), GetGValue(dst)),
                   ch(GetBValue(src), GetBValue(dst)));
    };
    // The comic row's background under the body of the clip and at its first column.
    EXPECT_EQ(qvheadless::Pixel(ROW_X + 150, 205), blend(clipColor, before, 128));
    EXPECT_EQ(qvheadless::Pixel(ROW_X + 100, 205), blend(clipColor, before, 140));
}

// The frame's answers about motion clips.
class MotionClipAnswersTest : public MotionClipRowTest {
protected:
    // Replaces the row's items with the given sample spans, marking the item at index selected as
    // selected; the default -1 selects none.
    void SetClips(std::initializer_list<std::pair<DWORD, DWORD>> spans, int selected = -1) {
        CQVTMItemArray& items = Row()->m_arrItems;
        items.RemoveAll();
        for (auto [start, end] : spans) {
            _QVTMTRACKITEM item;
            item.nStartSample = start;
            item.nEndSample = end;
            item.nState = items.GetSize() == selected ? ITEM_SELECTED : ITEM_SHOWN;
            items.Add(item);
        }
    }
};

// Ends are inclusive: 4000..6000 fits a 4000..6000 clip, but a span starting one sample early, or
// a clip starting one sample late, fails. A frame that was never bound answers false and has no
// item array.
TEST_F(MotionClipAnswersTest, IsOnMotionClipNeedsTheWholeSpanInsideOneClip) {
    SetClips({{4000, 6000}});
    EXPECT_TRUE(frame->IsOnMotionClip(5000, 5000));
    EXPECT_TRUE(frame->IsOnMotionClip(4000, 6000));
    EXPECT_FALSE(frame->IsOnMotionClip(3999, 5000));
    SetClips({{5001, 6000}});
    EXPECT_FALSE(frame->IsOnMotionClip(5000, 5000));
    EXPECT_EQ(frame->GetMotionClipItem(), &Row()->m_arrItems);

    CQVTMFrame unbound;
    EXPECT_FALSE(unbound.IsOnMotionClip(5000, 5000));
    EXPECT_EQ(unbound.GetMotionClipItem(), nullptr);
}

// states fills the comic row with four items, calls UpdateKeyStatebyClip and returns their states.
// The hidden item's 0 must stay 0, and a 7 left in place means the call set nothing for that key.
TEST_F(MotionClipAnswersTest, UpdateKeyStatebyClipFollowsTheClipSelection) {
    CQVTMTrackBase* comic = Track(TRACK_COMIC);
    auto states = [&](DWORD lo, DWORD hi, bool active) {
        Row()->m_nSelStart = lo;
        Row()->m_nSelEnd = hi;
        Row()->m_bActive = active;
        // Keys at 100 (flagged), 500, 500 (flagged), 900 (hidden).
        comic->m_arrItems.RemoveAll();
        const DWORD starts[] = {100, 500, 500, 900};
        const int flags[] = {4, 0, 4, 0};
        for (int i = 0; i < 4; ++i) {
            _QVTMTRACKITEM item;
            item.nStartSample = starts[i];
            item.nKeyFlags = flags[i];
            item.nState = i == 3 ? ITEM_HIDDEN : 7; // 7: not yet decided
            comic->m_arrItems.Add(item);
        }
        frame->UpdateKeyStatebyClip(TRACK_COMIC);
        std::vector<int> out;
        for (int i = 0; i < 4; ++i)
            out.push_back(comic->m_arrItems[i].nState);
        return out;
    };
    using V = std::vector<int>;
    // With clip 1 (400..600) selected and the row active, the flagged key at 500 inside it becomes
    // 2 and the rest 1; with range 50..150 the key at 100 is chosen by the range though flagged.
    // With no clip selected every visible key becomes 1. With no clips, a point range still sets
    // 1, while a wider range sets nothing.
    SetClips({{0, 200}, {400, 600}}, 1);
    EXPECT_EQ(states(QV_NO_SAMPLE, QV_NO_SAMPLE, false), (V{7, 7, 7, 0})); // row not active
    EXPECT_EQ(states(QV_NO_SAMPLE, QV_NO_SAMPLE, true), (V{1, 1, 2, 0}));  // flagged on selected
    EXPECT_EQ(states(50, 150, true), (V{2, 1, 2, 0}));                     // inside the range
    SetClips({{0, 200}, {400, 600}});
    EXPECT_EQ(states(QV_NO_SAMPLE, QV_NO_SAMPLE, true), (V{1, 1, 1, 0}));
    SetClips({});
    EXPECT_EQ(states(300, 300, true), (V{1, 1, 1, 0}));
    EXPECT_EQ(states(50, 600, true), (V{7, 7, 7, 0})); // a range without clips decides nothing
    frame->UpdateKeyStatebyClip(10);                   // no such row: nothing happens
}
