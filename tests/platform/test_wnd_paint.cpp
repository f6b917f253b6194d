// Invalidation and painting: order, erase, clipping, and what reaches the host surface.

#include "wnd_test_support.h"

#include <cstdio>
#include <filesystem>

using namespace qvheadless;

namespace {

// kWhite is what Pixel reads wherever no window has painted over the host surface, which the
// checks on uncovered, clipped and hidden areas below rely on.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Replaces the probe's paint handler with one that begins a paint through CPaintDC, so the window
// is validated, and fills the whole client rectangle; the colour only appears after the next
// ProcessPending.
void FillWith(Probe& w, COLORREF color) {
    w.onPaint = [color](Probe& self) {
        CPaintDC dc(&self);
        CRect rc;
        self.GetClientRect(&rc);
        dc.FillSolidRect(&rc, color);
    };
}

} // namespace

// Each window logs its paint before its erase, so the erase happens inside the paint handler, and
// the parent's pair always completes before the child's begins.
TEST_F(WndTest, PaintsWaitForTheLoopAndParentsPaintBeforeChildren) {
    Probe parent(log, "parent"), child(log, "child");
    ASSERT_TRUE(parent.CreateChild(host, CRect(0, 0, 100, 50)));
    ASSERT_TRUE(child.CreateChild(&parent, CRect(10, 10, 30, 30)));
    // Creating windows only marks them invalid; nothing is painted until the pending queue is run.
    EXPECT_TRUE(log.empty());
    ProcessPending();
    EXPECT_EQ(log, (Log{"parent paint", "parent erase", "child paint", "child erase"}));

    log.clear();
    parent.Invalidate(); // the child lies under it and repaints, without an erase
    child.Invalidate(FALSE);
    ProcessPending();
    // The second pass logs nothing, which proves the child was validated by its single paint even
    // though it was invalidated twice, once through the parent and once by itself.
    ProcessPending();
    EXPECT_EQ(log, (Log{"parent paint", "parent erase", "child paint"}));

    log.clear();
    CRect beside(50, 0, 60, 10);
    parent.InvalidateRect(&beside, FALSE); // does not touch the child
    ProcessPending();
    child.ShowWindow(SW_HIDE); // uncovers part of the parent, which erases it
    ProcessPending();
    // The first parent paint comes from the rectangle invalidated with FALSE and so has no erase;
    // the second comes from hiding the child.
    EXPECT_EQ(log, (Log{"parent paint", "parent paint", "parent erase"}));
}

// Settle leaves the fixture's log empty, so UpdateWindow on a window that is already valid logs
// nothing; after Invalidate it paints synchronously, and the following ProcessPending finds
// nothing left to paint.
TEST_F(WndTest, UpdateWindowPaintsAtOnceOnlyWhenInvalid) {
    Probe w(log, "w");
    ASSERT_TRUE(w.CreateChild(host, CRect(0, 0, 10, 10)));
    Settle();
    w.UpdateWindow();
    EXPECT_TRUE(log.empty());
    w.Invalidate(FALSE);
    w.UpdateWindow();
    EXPECT_EQ(log, (Log{"w paint"}));
    ProcessPending();
    EXPECT_EQ(log.size(), 1u);
}

// lazy never constructs a CPaintDC and so stays invalid, while restless validates itself and then
// invalidates again inside every paint; ProcessPending must still return, with lazy painted once
// and restless more than once.
TEST_F(WndTest, PaintsThatNeverSettleDoNotHang) {
    Probe restless(log, "restless"), lazy(log, "lazy");
    ASSERT_TRUE(restless.CreateChild(host, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(lazy.CreateChild(host, CRect(10, 0, 20, 10)));
    restless.onPaint = [](Probe& w) {
        CPaintDC dc(&w);
        w.Invalidate(FALSE);
    };
    lazy.onPaint = [](Probe&) {}; // never begins a paint
    ProcessPending();
    size_t lazyPaints = std::count(log.begin(), log.end(), "lazy paint");
    EXPECT_EQ(lazyPaints, 1u);
    EXPECT_GT(std::count(log.begin(), log.end(), "restless paint"), 1);
}

// In host coordinates the parent spans (20,10)-(70,60) and the child (60,10)-(100,30), so (65,15)
// lies in both, (75,15) lies in the child only, and (25,30) lies in the parent only.
TEST_F(WndTest, ChildrenStayOnTopAndDrawOnlyInsideTheirAncestors) {
    Probe parent(log, "parent"), child(log, "child");
    ASSERT_TRUE(parent.CreateChild(host, CRect(20, 10, 70, 60)));
    ASSERT_TRUE(child.CreateChild(&parent, CRect(40, 0, 80, 20))); // sticks out to the right
    FillWith(parent, kRed);
    FillWith(child, kBlue);
    ProcessPending();
    EXPECT_EQ(Pixel(25, 30), kRed);
    EXPECT_EQ(Pixel(65, 15), kBlue);
    EXPECT_EQ(Pixel(75, 15), kWhite); // the child's part outside its parent stays the host's
    EXPECT_EQ(Pixel(19, 30), kWhite);
    // Pixel reports CLR_INVALID for a point beyond the host surface.
    EXPECT_EQ(Pixel(200, 0), CLR_INVALID);

    // Repainting the parent red must not cover the child, which stays on top even when it has not
    // been invalidated itself.
    parent.Invalidate(FALSE);
    ProcessPending();
    EXPECT_EQ(Pixel(65, 15), kBlue);
}

TEST_F(WndTest, HidingAndMovingRepaintWhatWasUncovered) {
    Probe w(log, "w");
    ASSERT_TRUE(w.CreateChild(host, CRect(0, 0, 10, 10)));
    FillWith(w, kBlue);
    ProcessPending();
    EXPECT_EQ(Pixel(5, 5), kBlue);
    // Moving the window leaves its old area, (5,5), uncovered; that area must read white again
    // after the pending paints.
    w.MoveWindow(50, 50, 10, 10);
    ProcessPending();
    EXPECT_EQ(Pixel(5, 5), kWhite);
    EXPECT_EQ(Pixel(55, 55), kBlue);
    w.ShowWindow(SW_HIDE);
    ProcessPending();
    EXPECT_EQ(Pixel(55, 55), kWhite);
}

// The window covers host (10,10)-(30,30), so a fill through its window DC from (-10,-10) is
// clipped to that square: (29,29) turns red and (30,30), just outside, stays white.
TEST_F(WndTest, WindowDCsDrawOnTheWindowsVisibleArea) {
    Probe w(log, "w");
    ASSERT_TRUE(w.CreateChild(host, CRect(10, 10, 30, 30)));
    ProcessPending();
    CDC* dc = w.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(-10, -10, 100, 100, kRed);
    // Releasing the same DC a second time reports 0.
    EXPECT_EQ(w.ReleaseDC(dc), 1);
    EXPECT_EQ(w.ReleaseDC(dc), 0);
    {
        CClientDC client(&w);
        client.SetPixel(0, 0, kBlue);
    }
    EXPECT_EQ(Pixel(29, 29), kRed);
    EXPECT_EQ(Pixel(30, 30), kWhite);
    // The client DC's origin is the window's top-left corner, so client point (0,0) lands on host
    // pixel (10,10).
    EXPECT_EQ(Pixel(10, 10), kBlue);
    CWnd never;
    // A CWnd that was never created has no DC to give.
    EXPECT_EQ(never.GetDC(), nullptr);
}

TEST_F(WndTest, SnapshotWritesTheHostSurface) {
    // The file goes to the system temp folder and is removed afterwards; the test only checks that
    // something non-empty was written.
    auto path = std::filesystem::temp_directory_path() / "qv_wnd_snapshot_test.png";
    ProcessPending();
    ASSERT_TRUE(Snapshot(CString::FromUtf8(path.string())));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

// A 0×0 host has no pixels to read, so the child's red is invisible at first. Once the host grows
// to 4×4, the child's pending paint shows through, clipped to the host.
TEST_F(WndTest, ZeroSizedHostAndWindowsPaintHarmlessly) {
    CWnd* empty = CreateHost(0, 0);
    ASSERT_NE(empty, nullptr);
    Probe w(log, "w");
    ASSERT_TRUE(w.CreateChild(empty, CRect(0, 0, 10, 10)));
    FillWith(w, kRed);
    ProcessPending();
    EXPECT_EQ(Pixel(0, 0), CLR_INVALID);
    EXPECT_FALSE(Snapshot(L"/nonexistent/never.png"));
    empty->MoveWindow(0, 0, 4, 4);
    ProcessPending();
    EXPECT_EQ(Pixel(3, 3), kRed);
}
