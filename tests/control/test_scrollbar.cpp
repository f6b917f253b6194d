/*
 * Tests the scrollbar above the rows: grip widths at several thumb widths, paging by pressing
 * beside the thumb with auto-repeat, resizing the thumb by either edge, dragging it, and a bar
 * with nothing bound. The bar spans host x 120..1000 and presses at y 4 land on it. The fixture
 * binds 60000 and registers the log. ZoomToStart zooms to 0..6000 and flushes pending work, so the
 * thumb fields are current before a test reads them.
 */
#include "ControlFixture.h"

namespace {
constexpr int BAR_X = 120; // the bar's left in host pixels
constexpr int BAR_W = 880;
} // namespace

class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        BindAudio(60000);
        frame->RegistInterface(&log);
    }
    // Thumb over the first tenth of the clip.
    void ZoomToStart() {
        frame->ZoomSel(0, 6000);
        qvheadless::ProcessPending();
    }
    // Right edge of the thumb in bar pixels, the point the edge tests press against and compare
    // with BAR_W.
    int ThumbRight() { return Bar()->m_nThumbX + Bar()->m_nThumbWidth; }
};

TEST_F(ScrollBarTest, GripsNarrowWithTheThumb) {
    // Pairs of thumb width and expected grip width: widths of 32 and up keep 8-pixel grips, a
    // 6-pixel thumb gets 2. Zones 1–2 and 3–4 bound the two grips, and zone 4 ends at the thumb's
    // right edge, 10 + width.
    for (auto [width, grip] : {std::pair{33, 8}, {32, 8}, {6, 2}, {100, 8}}) {
        Bar()->m_nThumbX = 10;
        Bar()->m_nThumbWidth = width;
        Bar()->m_bRedraw = TRUE;
        Bar()->RenderBar();
        EXPECT_EQ(Bar()->m_nZone[2] - Bar()->m_nZone[1], grip) << width;
        EXPECT_EQ(Bar()->m_nZone[4] - Bar()->m_nZone[3], grip) << width;
        EXPECT_EQ(Bar()->m_nZone[4], 10 + width);
    }
}

TEST_F(ScrollBarTest, PressBesideTheThumbPagesAndRepeats) {
    ZoomToStart();
    const DWORD page = Bar()->m_dwPage;
    const DWORD range = Bar()->m_dwRangeMax;
    ASSERT_EQ(Bar()->m_dwPos, 0u);
    log.events.clear();

    // Host x 920 is bar x 800, right of a thumb over the first tenth, so the press pages right by
    // one page.
    qvheadless::MouseDown(qvheadless::Button::Left, BAR_X + 800, 4);
    EXPECT_EQ(Bar()->m_dwPos, page);
    // The thumb x is BAR_W·pos/range rounded to the nearest pixel, by adding range/2 before
    // dividing; the product is taken in 64 bits so 880·page cannot overflow.
    EXPECT_EQ(Bar()->m_nThumbX, (int)(((uint64_t)BAR_W * page + range / 2) / range));
    EXPECT_EQ(Track(TRACK_HEAD)->m_nStartSample, page);
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back().code, (UINT)TMEV_SCROLLED);

    // The first repeat comes after 500 ms, then one every 200 ms while the button stays down.
    qvheadless::Advance(499);
    EXPECT_EQ(Bar()->m_dwPos, page);
    qvheadless::Advance(1);
    EXPECT_EQ(Bar()->m_dwPos, 2 * page);
    qvheadless::Advance(199);
    EXPECT_EQ(Bar()->m_dwPos, 2 * page);
    qvheadless::Advance(1);
    EXPECT_EQ(Bar()->m_dwPos, 3 * page);

    qvheadless::MouseUp(qvheadless::Button::Left, BAR_X + 800, 4);
    EXPECT_EQ(Bar()->m_nDragMode, 0);
    // After release, time passing pages no further.
    qvheadless::Advance(1000);
    EXPECT_EQ(Bar()->m_dwPos, 3 * page);
}

TEST_F(ScrollBarTest, RightEdgeDragStopsAtTheEndOfTheRange) {
    ZoomToStart();
    const int right = ThumbRight();
    // One pixel inside the thumb's right end picks the right-edge zone and the sizing cursor.
    qvheadless::MouseDown(qvheadless::Button::Left, BAR_X + right - 1, 4);
    EXPECT_EQ(Bar()->m_nDragMode, CQVTMScroll::ZONE_RIGHT_EDGE);
    EXPECT_STREQ(qvheadless::CursorName(), "sizewe");
    // A drag far past the bar clamps the thumb at the bar's right, so pos + page equals the range
    // end.
    qvheadless::MouseMove(BAR_X + 5000, 4, MK_LBUTTON);
    EXPECT_EQ(ThumbRight(), BAR_W);
    EXPECT_EQ(Bar()->m_dwPos + Bar()->m_dwPage, Bar()->m_dwRangeMax);
    qvheadless::MouseUp(qvheadless::Button::Left, BAR_X + 5000, 4);
}

TEST_F(ScrollBarTest, LeftEdgeStopsAtTheMinimumWidthThenPushesTheThumb) {
    frame->ZoomIn();
    qvheadless::ProcessPending();
    const int left = Bar()->m_nThumbX, right = ThumbRight();
    const int minWidth = Bar()->m_nMinThumbWidth;
    ASSERT_GT(minWidth, 0);

    // One pixel inside the left end picks the left-edge zone.
    qvheadless::MouseDown(qvheadless::Button::Left, BAR_X + left + 1, 4);
    ASSERT_EQ(Bar()->m_nDragMode, CQVTMScroll::ZONE_LEFT_EDGE);
    // Dragging the left edge almost onto the right edge stops at the minimum width, with the right
    // edge fixed.
    qvheadless::MouseMove(BAR_X + right - 2, 4, MK_LBUTTON);
    EXPECT_EQ(Bar()->m_nThumbX, right - minWidth);
    EXPECT_EQ(ThumbRight(), right);

    // Past the right edge, the whole thumb moves along at its width.
    const int width = Bar()->m_nThumbWidth;
    // Once past the right edge, the thumb keeps its width and is pushed right.
    qvheadless::MouseMove(BAR_X + right + 20, 4, MK_LBUTTON);
    EXPECT_EQ(Bar()->m_nThumbWidth, width);
    EXPECT_GT(ThumbRight(), right);
    qvheadless::MouseUp(qvheadless::Button::Left, BAR_X + right + 20, 4);
}

TEST_F(ScrollBarTest, ThumbDragScrollsAndKeepsThePage) {
    ZoomToStart();
    const DWORD page = Bar()->m_dwPage;
    // The thumb's midpoint picks the body zone rather than either edge.
    const int mid = (Bar()->m_nThumbX + ThumbRight()) / 2;
    qvheadless::MouseDown(qvheadless::Button::Left, BAR_X + mid, 4);
    ASSERT_EQ(Bar()->m_nDragMode, CQVTMScroll::ZONE_THUMB);
    qvheadless::MouseMove(BAR_X + mid + 100, 4, MK_LBUTTON);
    // ZoomToStart left the thumb at x 0, so a 100-pixel move puts it at 100 and pos at
    // 100·range/880, truncated.
    EXPECT_EQ(Bar()->m_nThumbX, 100);
    EXPECT_EQ(Bar()->m_dwPage, page);
    EXPECT_EQ(Bar()->m_dwPos, (DWORD)((int64_t)100 * Bar()->m_dwRangeMax / BAR_W));
    // The rows scroll with the bar; the eyes row's start equals the new position.
    EXPECT_EQ(Track(TRACK_EYES)->m_nStartSample, Bar()->m_dwPos);
    qvheadless::MouseUp(qvheadless::Button::Left, BAR_X + mid + 100, 4);
    EXPECT_STREQ(qvheadless::CursorName(), "arrow");
}

TEST_F(ScrollBarTest, PagingOverAnEmptyRangeIsHarmless) {
    // A zero second argument gives the range the test calls empty, and paging either way must
    // leave pos unchanged.
    frame->OnResetScroll(5000, 0);
    const DWORD pos = Bar()->m_dwPos;
    for (int mode : {CQVTMScroll::ZONE_PAGE_RIGHT, CQVTMScroll::ZONE_PAGE_LEFT}) {
        Bar()->m_nDragMode = mode;
        // The drag is started and moved directly, without mouse messages, at the same x in both
        // directions.
        Bar()->m_nLastX = -1;
        Bar()->BeginDrag(700);
        Bar()->DragTo(700);
        EXPECT_EQ(Bar()->m_dwPos, pos);
    }
    Bar()->m_nDragMode = 0;
}

TEST_F(ScrollBarTest, UnboundBarIgnoresTheMouse) {
    // A fresh frame with no audio bound: a press neither starts a drag nor captures the mouse.
    CreateFrame(1000, 300);
    qvheadless::MouseDown(qvheadless::Button::Left, BAR_X + 500, 4);
    EXPECT_EQ(Bar()->m_nDragMode, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}
