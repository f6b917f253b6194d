// Window tree: creation, destruction, close requests, visibility, position and z-order flags.

#include "wnd_test_support.h"

using namespace qvheadless;

// OnCreate returning -1 makes creation fail; the test below shows the window still receives its
// destroy and its handle ends up null.
class Refusing : public Probe {
public:
    using Probe::Probe;

protected:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};

// A child style with no parent, a parent that was never created, and a second Create on a window
// that already exists are all refused. Only the window whose own OnCreate refused logs a destroy.
TEST_F(WndTest, CreateRefusesWhatCannotBeMade) {
    Probe orphan(log, "orphan"), dead(log, "dead"), ok(log, "ok");
    EXPECT_FALSE(orphan.Create(nullptr, L"x", WS_CHILD, CRect(0, 0, 5, 5), nullptr, 1));
    EXPECT_FALSE(orphan.Create(nullptr, L"x", WS_CHILD, CRect(0, 0, 5, 5), &dead, 1));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
    ASSERT_TRUE(ok.CreateChild(host, CRect(0, 0, 5, 5)));
    EXPECT_FALSE(ok.CreateChild(host, CRect(0, 0, 5, 5))); // already made
    Refusing refused(log, "refused");
    EXPECT_FALSE(refused.CreateChild(host, CRect(0, 0, 5, 5)));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_EQ(log, (Log{"refused destroy"}));
}

// ShowWindow returns whether the window was visible before the call, so hiding twice returns TRUE
// and then FALSE. Hiding outer makes inner invisible while inner keeps its own WS_VISIBLE bit.
TEST_F(WndTest, VisibilityNeedsEveryAncestorAndShowWindowReportsThePrevious) {
    Probe outer(log, "outer"), inner(log, "inner");
    ASSERT_TRUE(outer.CreateChild(host, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(inner.CreateChild(&outer, CRect(0, 0, 10, 10)));
    EXPECT_TRUE(inner.IsWindowVisible());
    EXPECT_TRUE(outer.ShowWindow(SW_HIDE));
    EXPECT_FALSE(outer.ShowWindow(SW_HIDE));
    EXPECT_FALSE(inner.IsWindowVisible());
    EXPECT_TRUE(inner.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(outer.ShowWindow(SW_SHOW));
    EXPECT_TRUE(inner.IsWindowVisible());
    Probe hidden(log, "hidden");
    ASSERT_TRUE(hidden.CreateChild(host, CRect(0, 0, 5, 5), WS_CHILD));
    EXPECT_FALSE(hidden.IsWindowVisible());
}

// Every case asks for position (30,40) and size 5×7. NOMOVE keeps the origin, giving
// (10,10,15,17); NOSIZE keeps the 20×20 size, giving (30,40,50,60).
TEST_F(WndTest, SetWindowPosHonoursItsFlags) {
    struct Case {
        UINT flags;
        CRect expect;
        bool visible;
    };
    const Case cases[] = {
        {SWP_NOZORDER, CRect(30, 40, 35, 47), true},
        {SWP_NOZORDER | SWP_NOMOVE, CRect(10, 10, 15, 17), true},
        {SWP_NOZORDER | SWP_NOSIZE, CRect(30, 40, 50, 60), true},
        {SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW, CRect(10, 10, 30, 30), false},
        {SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW, CRect(10, 10, 30, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        Probe w(log, "w");
        ASSERT_TRUE(w.CreateChild(host, CRect(10, 10, 30, 30), WS_CHILD | WS_VISIBLE));
        // Hides the window first, so that SWP_SHOWWINDOW has a visible effect to check.
        if (c.flags & SWP_SHOWWINDOW)
            w.ShowWindow(SW_HIDE);
        EXPECT_TRUE(w.SetWindowPos(nullptr, 30, 40, 5, 7, c.flags));
        CRect r;
        w.GetWindowRect(&r);
        EXPECT_EQ(r, c.expect);
        EXPECT_EQ(w.IsWindowVisible() != FALSE, c.visible);
    }
    Probe never(log, "never");
    // SetWindowPos on a window that was never created reports failure.
    EXPECT_FALSE(never.SetWindowPos(nullptr, 0, 0, 1, 1, 0));
}

// CRect(10,10,5,0) has a width of -5 and a height of -10, and both are clamped to 0. The move to
// (5,5,5,13) keeps the 0×8 size, so no OnSize is reported for it. Only two sizes are reported: 0×0
// at creation and 0×8 after the first move.
TEST_F(WndTest, SizesBelowZeroBecomeZeroAndSizeChangesAreReported) {
    struct Sized : Probe {
        using Probe::Probe;
        std::vector<CSize> sizes;
        void OnSize(UINT, int cx, int cy) override { sizes.emplace_back(cx, cy); }
    } w(log, "w");
    ASSERT_TRUE(w.CreateChild(host, CRect(10, 10, 5, 0)));
    CRect r;
    w.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 0, 0));
    w.MoveWindow(0, 0, -3, 8);
    w.MoveWindow(CRect(5, 5, 5, 13)); // same size, moved
    EXPECT_EQ(w.sizes, (std::vector<CSize>{CSize(0, 0), CSize(0, 8)}));
    Click(Button::Left, 5, 8); // a zero-wide window is never hit
    EXPECT_TRUE(log.empty());
}

// The inner window's destroy handler destroys grand, an ancestor, while outer is still being
// destroyed. Destruction still runs parent first, grand ends up destroyed too, and deleting the
// already destroyed inner object logs nothing more.
TEST_F(WndTest, DestroyingAParentDestroysItsChildrenParentFirst) {
    Probe grand(log, "grand"), outer(log, "outer");
    auto* inner = new Probe(log, "inner");
    ASSERT_TRUE(grand.CreateChild(host, CRect(0, 0, 80, 80)));
    ASSERT_TRUE(outer.CreateChild(&grand, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(inner->CreateChild(&outer, CRect(0, 0, 10, 10)));
    EXPECT_EQ(inner->GetParent(), &outer);
    inner->onDestroy = [&](Probe&) { grand.DestroyWindow(); }; // an ancestor, mid-destroy
    outer.DestroyWindow();
    EXPECT_EQ(inner->m_hWnd, nullptr);
    EXPECT_EQ(grand.m_hWnd, nullptr);
    EXPECT_FALSE(outer.DestroyWindow());
    delete inner;
    EXPECT_EQ(log, (Log{"outer destroy", "inner destroy", "grand destroy"}));
}

// The object is deleted inside the button-down handler while it holds capture and focus. The
// following button-up and key press must find nothing to deliver to, and capture, focus and the
// handle lookup must all come back null.
TEST_F(WndTest, DeletingAWindowObjectFromItsOwnHandlerIsHarmless) {
    auto* doomed = new Probe(log, "doomed");
    ASSERT_TRUE(doomed->CreateChild(host, CRect(0, 0, 50, 50)));
    HWND handle = doomed->m_hWnd;
    doomed->onLButtonDown = [](Probe& w) { delete &w; };
    doomed->SetCapture();
    doomed->SetFocus();
    MouseDown(Button::Left, 10, 10);
    MouseUp(Button::Left, 10, 10);
    KeyPress('A');
    EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(log, (Log{"doomed setfocus", "doomed move 10,10 -", "doomed ldown 10,10 L"}));
}

// A window created after another was destroyed does not reuse its handle, so the stale handle maps
// to no object.
TEST_F(WndTest, StaleHandlesFindNothing) {
    HWND stale;
    {
        Probe w(log, "w");
        ASSERT_TRUE(w.CreateChild(host, CRect(0, 0, 5, 5)));
        stale = w.m_hWnd;
    }
    Probe fresh(log, "fresh");
    ASSERT_TRUE(fresh.CreateChild(host, CRect(0, 0, 5, 5)));
    EXPECT_NE(fresh.m_hWnd, stale);
    EXPECT_EQ(CWnd::FromHandle(stale), nullptr);
}

TEST_F(WndTest, WindowTextAndIdStay) {
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), host, 1234));
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, L"Hi");
    EXPECT_EQ(w.GetDlgCtrlID(), 1234u);
    // Setting the text to nullptr leaves it empty.
    w.SetWindowText(nullptr);
    w.GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
}

// Closing the child logs nothing, since only top-level windows take close requests. An onClose
// handler that does nothing refuses the close; clearing the handler brings back the default, which
// destroys top and then its child. Closing a null handle is ignored.
TEST_F(WndTest, ACloseRequestReachesOnCloseWhoseDefaultDestroysTheWindow) {
    Probe top(log, "top");
    ASSERT_TRUE(
        top.Create(nullptr, L"top", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    Probe child(log, "child");
    ASSERT_TRUE(child.CreateChild(&top, CRect(0, 0, 10, 10)));
    Settle();

    Close(child.m_hWnd); // only top-level windows are closed from the desktop
    top.onClose = [](Probe&) {};
    Close(top.m_hWnd);
    EXPECT_NE(top.m_hWnd, nullptr);
    top.onClose = nullptr;
    Close(top.m_hWnd);
    EXPECT_EQ(top.m_hWnd, nullptr);
    EXPECT_EQ(child.m_hWnd, nullptr);
    Close(nullptr);
    EXPECT_EQ(log, (Log{"top close", "top close", "top destroy", "child destroy"}));
}
