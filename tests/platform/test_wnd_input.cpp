// Mouse and keyboard routing: hit testing, capture, double clicks, focus, key state, cursors.

#include "wnd_test_support.h"

using namespace qvheadless;

TEST_F(WndTest, PressGoesToDeepestVisibleWindowInItsClientCoordinates) {
    Probe outer(log, "outer"), inner(log, "inner");
    ASSERT_TRUE(outer.CreateChild(host, CRect(20, 10, 120, 60)));
    ASSERT_TRUE(inner.CreateChild(&outer, CRect(5, 5, 25, 25)));

    // Outer sits at (20, 10) and inner at (5, 5) inside it, so inner's origin is (25, 15) and (30,
    // 20) lands at (5, 5); (100, 50) misses inner and lands at (80, 40) in outer.
    Click(Button::Left, 30, 20); // inside inner at (5, 5)
    Click(Button::Left, 100, 50);
    inner.ShowWindow(SW_HIDE);
    // Forgetting the last click keeps the repeated press at (30, 20) from pairing with the earlier
    // one as a double click.
    ForgetClick();
    Click(Button::Left, 30, 20);
    // Each Click logs a move, a press and a release; the last field lists held buttons and
    // modifiers, with "-" for none.
    EXPECT_EQ(log, (Log{"inner move 5,5 -", "inner ldown 5,5 L", "inner lup 5,5 -",
                        "outer move 80,40 -", "outer ldown 80,40 L", "outer lup 80,40 -",
                        "outer move 10,10 -", "outer ldown 10,10 L", "outer lup 10,10 -"}));
}

TEST_F(WndTest, OverlappingSiblingsHitTheTopmostAndRestackingChangesIt) {
    Probe a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.CreateChild(host, CRect(25, 25, 75, 75)));
    // b was created later, so it starts on top, and (30, 30) hits it at (5, 5).
    MouseDown(Button::Left, 30, 30);
    // A null insert-after raises a to the top; with SWP_NOZORDER the next call leaves the stacking
    // alone even though it names b.
    a.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);           // a to the top
    a.SetWindowPos(&b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); // ignored
    ForgetClick();
    MouseDown(Button::Left, 31, 30);
    b.SetWindowPos(&a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // b just below a: no change
    ForgetClick();
    MouseDown(Button::Left, 32, 30);
    // MouseDown logs a move before each press, so the press records sit at the odd indices.
    EXPECT_EQ(log[1], "b ldown 5,5 L");
    EXPECT_EQ(log[3], "a ldown 31,30 L");
    EXPECT_EQ(log[5], "a ldown 32,30 L");
}

TEST_F(WndTest, CaptureHolderGetsEverythingInItsOwnCoordinates) {
    Probe a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.CreateChild(host, CRect(10, 10, 50, 50)));
    ASSERT_TRUE(b.CreateChild(host, CRect(100, 10, 150, 50)));
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &a);
    // a holds capture, so host point (0, 0) arrives at (-10, -10) in a's own coordinates, and the
    // press over b at (120, 20) arrives at (110, 10).
    MouseMove(0, 0, MK_LBUTTON);
    MouseDown(Button::Right, 120, 20, MK_SHIFT);
    // SetCapture returns the previous holder, and a is told it lost capture to a window.
    EXPECT_EQ(b.SetCapture(), &a);
    ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // Left stays in the key state because the earlier move passed MK_LBUTTON and no release of it
    // was injected.
    MouseUp(Button::Right, 120, 20);
    EXPECT_EQ(log,
              (Log{"a move -10,-10 L", "a move 110,10 LS", "a rdown 110,10 LRS",
                   "a capturechanged to-window", "b capturechanged to-none", "b rup 20,10 L"}));
}

TEST_F(WndTest, DestroyingTheCaptureHolderOrFocusReleasesThem) {
    Probe a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(b.CreateChild(host, CRect(50, 0, 100, 50)));
    a.SetCapture();
    a.SetFocus();
    // Destroying the window releases both capture and focus without logging capturechanged or
    // killfocus for it.
    a.DestroyWindow();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    Click(Button::Left, 60, 10);
    KeyPress(VK_DELETE); // no focus: goes nowhere
    EXPECT_EQ(log, (Log{"a setfocus", "a destroy", "b move 10,10 -", "b ldown 10,10 L",
                        "b lup 10,10 -"}));
}

// wait is in milliseconds between the two clicks, dx and dy move the second click, and pairs is
// whether it should arrive as a double click.
struct DoubleClickCase {
    const char* name;
    ULONGLONG wait;
    int dx, dy;
    bool otherButton, otherWindow;
    bool pairs;
};

// Pairing needs the same button and the same window, at most 500 ms between presses, and less than
// 5 px of movement on each axis: 4 px pairs, 5 px does not.
TEST_F(WndTest, SecondPressPairsOnlyWithinTimeDistanceButtonAndWindow) {
    const DoubleClickCase cases[] = {
        {"same place, same instant", 0, 0, 0, false, false, true},
        {"500 ms later", 500, 0, 0, false, false, true},
        {"501 ms later", 501, 0, 0, false, false, false},
        {"4 px away", 0, 4, -4, false, false, true},
        {"5 px away", 0, 5, 0, false, false, false},
        {"other button", 0, 0, 0, true, false, false},
        {"other window", 0, 0, 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Probe a(log, "a"), b(log, "b");
        ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 100, 100)));
        ASSERT_TRUE(b.CreateChild(host, CRect(100, 0, 200, 100)));
        ForgetClick();
        Click(Button::Left, 50, 50);
        Advance(c.wait);
        int x = c.otherWindow ? 150 : 50 + c.dx;
        Click(c.otherButton ? Button::Right : Button::Left, x, 50 + c.dy);
        // Click logs move, press and release, so the entry second from the end is the second
        // press.
        std::string second = log[log.size() - 2];
        bool paired = second.find("dbl") != std::string::npos;
        EXPECT_EQ(paired, c.pairs) << second;
    }
}

TEST_F(WndTest, DoubleClickArrivesAsPressReleaseDoubleRelease) {
    Probe a(log, "a");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 100, 100)));
    DoubleClick(Button::Left, 10, 10, MK_CONTROL);
    Click(Button::Left, 10, 10); // a third press starts over
    DoubleClick(Button::Right, 10, 10);
    // The second press arrives as a dbl record, the third press starts a new pair, and C marks
    // Ctrl held for the whole first double click.
    EXPECT_EQ(log, (Log{"a move 10,10 C", "a ldown 10,10 LC", "a lup 10,10 C", "a ldbl 10,10 LC",
                        "a lup 10,10 C", "a ldown 10,10 L", "a lup 10,10 -", "a rdown 10,10 R",
                        "a rup 10,10 -", "a rdbl 10,10 R", "a rup 10,10 -"}));
}

TEST_F(WndTest, KeyStateFollowsInjectedButtonsAndModifiers) {
    Probe a(log, "a");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 100, 100)));
    std::vector<bool> seen;
    // Reads the key state from inside the press handler, while the injected press is being
    // delivered.
    a.onLButtonDown = [&](Probe&) {
        for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_CONTROL, VK_SHIFT})
            seen.push_back(GetKeyState(vk) < 0);
    };
    MouseDown(Button::Left, 5, 5, MK_CONTROL);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
    // The release passes no modifiers, so Ctrl reads as up afterwards as well as the left button.
    MouseUp(Button::Left, 5, 5);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
    // The cursor position follows the last injected point.
    EXPECT_EQ(CPoint(p), CPoint(5, 5));
}

TEST_F(WndTest, KeysGoToTheFocusUnlessAnAncestorSwallowsThem) {
    Probe outer(log, "outer"), inner(log, "inner");
    ASSERT_TRUE(outer.CreateChild(host, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(inner.CreateChild(&outer, CRect(0, 0, 50, 50)));
    std::vector<UINT> preSeen;
    inner.preTranslate = [&](MSG* m) {
        if (m->message == WM_KEYDOWN)
            preSeen.push_back((UINT)m->wParam);
        return FALSE;
    };
    outer.preTranslate = [&](MSG* m) {
        // Outer swallows only the Delete key down, so inner logs no keydown 46 but still gets its
        // keyup, while inner's own preTranslate saw both presses first.
        return m->message == WM_KEYDOWN && m->wParam == VK_DELETE ? TRUE : FALSE;
    };
    EXPECT_EQ(inner.SetFocus(), nullptr);
    KeyPress('C', MK_CONTROL);
    KeyPress(VK_DELETE);
    // SetFocus returns the previous focus, and the old focus is told before the new one.
    EXPECT_EQ(outer.SetFocus(), &inner);
    EXPECT_EQ(CWnd::GetFocus(), &outer);
    EXPECT_EQ(preSeen, (std::vector<UINT>{'C', VK_DELETE}));
    EXPECT_EQ(log, (Log{"inner setfocus", "inner keydown 67", "inner keyup 67", "inner keyup 46",
                        "inner killfocus", "outer setfocus"}));
}

TEST_F(WndTest, TheApplicationSeesKeysBeforeTheFocusAndItsAncestors) {
    struct ShortcutApp : CWinApp {
        std::vector<UINT> seen;
        BOOL PreTranslateMessage(MSG* m) override {
            if (m->message != WM_KEYDOWN)
                return FALSE;
            seen.push_back((UINT)m->wParam);
            // The application swallows F1 before any window sees it, and outer's preTranslate
            // swallows 'A', so the row gets only the key ups: 112 is VK_F1 and 65 is 'A'.
            return m->wParam == VK_F1 ? TRUE : FALSE;
        }
    };
    Probe outer(log, "outer"), row(log, "row");
    ASSERT_TRUE(outer.CreateChild(host, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(row.CreateChild(&outer, CRect(0, 0, 50, 50)));
    outer.preTranslate = [](MSG* m) { return m->message == WM_KEYDOWN ? TRUE : FALSE; };
    row.SetFocus();
    log.clear();
    {
        ShortcutApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        KeyPress(VK_F1);
        KeyPress('A');
        EXPECT_EQ(app.seen, (std::vector<UINT>{VK_F1, 'A'}));
    }
    // The ancestor swallows every key down, yet the application saw each first.
    EXPECT_EQ(log, (Log{"row keyup 112", "row keyup 65"}));
    // The local application has ended, yet AfxGetApp still returns an application, and key
    // handling goes on without it.
    KeyPress('B');
    EXPECT_NE(AfxGetApp(), nullptr);
}

TEST_F(WndTest, CoordinatesConvertBetweenClientAndScreen) {
    Probe outer(log, "outer"), inner(log, "inner");
    ASSERT_TRUE(outer.CreateChild(host, CRect(20, 10, 120, 60)));
    ASSERT_TRUE(inner.CreateChild(&outer, CRect(5, 6, 25, 26)));
    CPoint p(1, 2);
    inner.ClientToScreen(&p);
    // Inner's origin is at 20 + 5 and 10 + 6 in the host, so (1, 2) becomes (26, 18), and the
    // host's client origin sits at screen (0, 0).
    EXPECT_EQ(p, CPoint(26, 18));
    inner.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(1, 2));
    CRect r;
    inner.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(25, 16, 45, 36));
    outer.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(5, 6, 25, 26));
    inner.GetClientRect(&r);
    // The client rectangle always starts at (0, 0) and is the window's 20 x 20 size.
    EXPECT_EQ(r, CRect(0, 0, 20, 20));
}

TEST_F(WndTest, StandardCursorsLoadAndShow) {
    EXPECT_STREQ(CursorName(), "arrow");
    HCURSOR we = LoadCursor(nullptr, IDC_SIZEWE);
    ASSERT_NE(we, nullptr);
    // The application's standard cursor and LoadCursor give the same handle.
    EXPECT_EQ(AfxGetApp()->LoadStandardCursor(IDC_SIZEWE), we);
    // SetCursor returns the cursor it replaces, here the starting arrow.
    HCURSOR arrow = SetCursor(we);
    EXPECT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
    EXPECT_STREQ(CursorName(), "sizewe");
    SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    EXPECT_STREQ(CursorName(), "sizens");
    EXPECT_EQ(LoadCursor(nullptr, L"hand"), nullptr);
    // Unknown names and pointers that are not cursors are refused, and a refused SetCursor leaves
    // the shown cursor unchanged.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(&arrow)), nullptr); // not a cursor
    EXPECT_STREQ(CursorName(), "sizens");
    SetCursor(nullptr);
    // A null cursor shows as "none".
    EXPECT_STREQ(CursorName(), "none");
}
