// The X11 backend against a real X server: pixels on screen, input, focus, capture, timers,
// resize and close from the desktop, popup menus and message boxes.

#include "qvplatform/menu.h"
#include "wnd_test_support.h"
#include "x11_test_support.h"

#include <X11/keysym.h>

#include <sstream>

namespace {

// What a probe logged, without its paints.
Log Input(const Log& log) {
    // Keeps every entry that contains neither " paint" nor " erase", so the comparisons below
    // cover only input, focus, close and destroy entries.
    Log out;
    for (const std::string& s : log) {
        if (s.find(" paint") == std::string::npos && s.find(" erase") == std::string::npos)
            out.push_back(s);
    }
    return out;
}

// Records the size from the latest OnSize and paints its whole client area in fill, so changing
// fill before a resize shows up in the newly exposed pixels.
class Sized : public CWnd {
public:
    CSize size;
    COLORREF fill = RGB(0, 0, 0);

protected:
    void OnSize(UINT, int cx, int cy) override { size = CSize(cx, cy); }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
    }
};

} // namespace

class X11Window : public X11Test {
protected:
    // Returns early when the base fixture has marked the test skipped. Otherwise it creates a
    // 200×120 top-level window with a child at (20,10)-(120,70), pumps the loop until the peer
    // connection sees the window as viewable under its title, and clears the log so that each test
    // starts empty.
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped())
            return;
        top = std::make_unique<Probe>(log, "top");
        ASSERT_TRUE(top->Create(nullptr, L"qv test window", WS_OVERLAPPED | WS_VISIBLE,
                                CRect(0, 0, 200, 120), nullptr, 0));
        child = std::make_unique<Probe>(log, "child");
        ASSERT_TRUE(child->CreateChild(top.get(), CRect(20, 10, 120, 70)));
        ASSERT_TRUE(RunUntil(*top, [&] { return Viewable(Find("qv test window")); }));
        window = Find("qv test window");
        log.clear();
    }
    void TearDown() override {
        // Destroys the child object before its parent's.
        child.reset();
        top.reset();
        X11Test::TearDown();
    }

    Log log;
    std::unique_ptr<Probe> top, child;
    Window window = 0;
};

// Waits until the bottom-right pixel (159,89) shows the fill, which proves the whole client area
// reached the screen. The peer then resizes the X window, and the test expects OnSize, the client
// rectangle and the new bottom-right pixel (299,199) in the new colour to follow.
TEST_F(X11Test, PaintedPixelsReachTheScreenAndFollowAResize) {
    Sized w;
    w.fill = RGB(10, 200, 30);
    ASSERT_TRUE(w.Create(nullptr, L"qv paint", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 160, 90),
                         nullptr, 0));
    Window x = 0;
    ASSERT_TRUE(RunUntil(w, [&] {
        x = Find("qv paint");
        return Viewable(x) && ScreenPixel(x, 159, 89) == RGB(10, 200, 30);
    }));
    EXPECT_EQ(ScreenPixel(x, 0, 0), RGB(10, 200, 30));

    w.fill = RGB(250, 5, 128);
    XResizeWindow(peer, x, 300, 200);
    XFlush(peer);
    ASSERT_TRUE(RunUntil(w, [&] { return w.size == CSize(300, 200); }));
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 300, 200));
    EXPECT_TRUE(RunUntil(w, [&] { return ScreenPixel(x, 299, 199) == RGB(250, 5, 128); }));
}

// The child's origin lies at (20,10) in the top window, so (30,20) arrives as child point (10,10)
// and (50,40) as (30,30). (150,100) lies outside the child and goes to the top window. The second
// press at the same point becomes a double click. Releases carry Button1Mask in their X state, but
// lup logs only C. A move is logged before each press.
TEST_F(X11Window, PointerInputArrivesInClientPointsWithButtonsModifiersAndDoubleClicks) {
    SendButton(window, ButtonPress, Button1, 30, 20, ControlMask);
    SendButton(window, ButtonRelease, Button1, 30, 20, ControlMask | Button1Mask);
    SendButton(window, ButtonPress, Button1, 30, 20, ControlMask);
    SendButton(window, ButtonRelease, Button1, 30, 20, ControlMask | Button1Mask);
    SendMotion(window, 50, 40, Button3Mask | ShiftMask);
    SendButton(window, ButtonPress, Button2, 50, 40); // no message for the middle button
    SendButton(window, ButtonPress, Button3, 150, 100);
    const Log expected = {"child move 10,10 C",  "child ldown 10,10 LC", "child lup 10,10 C",
                          "child ldbl 10,10 LC", "child lup 10,10 C",    "child move 30,30 RS",
                          "top move 150,100 -",  "top rdown 150,100 R"};
    EXPECT_TRUE(RunUntil(*top, [&] { return Input(log).size() >= expected.size(); }));
    EXPECT_EQ(Input(log), expected);
}

// Each keysym must reach the focused child as the listed virtual key, once as keydown and once as
// keyup.
TEST_F(X11Window, KeysReachTheFocusWindowAsVirtualKeys) {
    child->SetFocus();
    log.clear();
    const std::pair<KeySym, UINT> keys[] = {{XK_a, 'A'},
                                            {XK_7, '7'},
                                            {XK_Escape, VK_ESCAPE},
                                            {XK_F1, VK_F1},
                                            {XK_F12, VK_F12},
                                            {XK_Delete, VK_DELETE},
                                            {XK_Left, VK_LEFT},
                                            {XK_Return, VK_RETURN},
                                            {XK_KP_Add, VK_ADD},
                                            {XK_minus, VK_OEM_MINUS},
                                            {XK_equal, VK_OEM_PLUS}};
    Log expected;
    for (auto [sym, vk] : keys) {
        SendKey(window, sym, true);
        SendKey(window, sym, false);
        expected.push_back("child keydown " + std::to_string(vk));
        expected.push_back("child keyup " + std::to_string(vk));
    }
    EXPECT_TRUE(RunUntil(*top, [&] { return log.size() >= expected.size(); }));
    EXPECT_EQ(Input(log), expected);

    // GetKeyState goes negative while Control is down. The release event carries ControlMask, the
    // state from before it, yet the key must still read as up afterwards.
    SendKey(window, XK_Control_L, true);
    EXPECT_TRUE(RunUntil(*top, [&] { return GetKeyState(VK_CONTROL) < 0; }));
    SendKey(window, XK_Control_L, false, ControlMask);
    EXPECT_TRUE(RunUntil(*top, [&] { return GetKeyState(VK_CONTROL) >= 0; }));
}

// The X focus is first put on the top window. When the desktop takes it away, GetFocus becomes
// null; when it returns, the child that had focus gets it back, logged as killfocus then setfocus.
TEST_F(X11Window, FocusLeavesWithTheDesktopsAndComesBackToTheSameWindow) {
    XSetInputFocus(peer, window, RevertToParent, CurrentTime);
    XFlush(peer);
    child->SetFocus();
    ASSERT_TRUE(RunUntil(*top, [&] {
        Window f;
        int revert;
        XGetInputFocus(peer, &f, &revert);
        return f == window;
    }));
    log.clear();
    XSetInputFocus(peer, None, RevertToNone, CurrentTime);
    XFlush(peer);
    EXPECT_TRUE(RunUntil(*top, [&] { return CWnd::GetFocus() == nullptr; }));
    XSetInputFocus(peer, window, RevertToParent, CurrentTime);
    XFlush(peer);
    EXPECT_TRUE(RunUntil(*top, [&] { return CWnd::GetFocus() == child.get(); }));
    EXPECT_EQ(Input(log), (Log{"child killfocus", "child setfocus"}));
}

TEST_F(X11Window, CaptureHoldsThePointerUntilReleased) {
    // Tries to grab the pointer from the peer connection and releases it at once on success, so
    // the probe itself holds nothing; failure means the application holds the grab.
    auto othersCanGrab = [&] {
        int status = XGrabPointer(peer, DefaultRootWindow(peer), False, ButtonPressMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess)
            XUngrabPointer(peer, CurrentTime);
        XSync(peer, False);
        return status == GrabSuccess;
    };
    child->SetCapture();
    EXPECT_TRUE(RunUntil(*top, [&] { return !othersCanGrab(); }));
    ReleaseCapture();
    EXPECT_TRUE(RunUntil(*top, othersCanGrab));
}

// With a 20 ms period, fire i (counting from 0) must come at least 20·(i+1)−1 ms after the timer
// was set; for the third fire that is 59 ms.
TEST_F(X11Window, TimersFireRepeatedlyOnTheMonotonicClock) {
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> fired;
    child->onTimer = [&](Probe&) { fired.push_back(Clock::now()); };
    Clock::time_point set = Clock::now();
    child->SetTimer(7, 20, nullptr);
    EXPECT_TRUE(RunUntil(*top, [&] { return fired.size() >= 3; }));
    ASSERT_GE(fired.size(), 3u);
    // Never early: the n-th tick comes n periods after the timer was set, less the clock's
    // millisecond.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GE(fired[i] - set, std::chrono::milliseconds(20 * (i + 1) - 1)) << i;
}

// Reads _NET_WM_NAME as UTF8_STRING, up to 64 longs, and expects é encoded as the two bytes C3 A9;
// the returned data is freed on every poll.
TEST_F(X11Window, TitleFollowsTheWindowText) {
    top->SetWindowText(L"qv renamed \u00e9");
    EXPECT_TRUE(RunUntil(*top, [&] {
        Atom utf8 = XInternAtom(peer, "UTF8_STRING", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(peer, window, XInternAtom(peer, "_NET_WM_NAME", False), 0, 64, False,
                           utf8, &type, &format, &n, &after, &data);
        bool same = data && std::string((char*)data, n) == "qv renamed \xC3\xA9";
        if (data)
            XFree(data);
        return same;
    }));
}

TEST_F(X11Window, ClosingTheLastWindowFromTheDesktopEndsTheLoop) {
    // A window may refuse: it stays, and so does the loop.
    top->onClose = [](Probe&) {};
    // Sends the desktop's WM_DELETE_WINDOW request as a WM_PROTOCOLS client message.
    SendClient(window, "WM_PROTOCOLS", (long)XInternAtom(peer, "WM_DELETE_WINDOW", False));
    EXPECT_TRUE(RunUntil(*top, [&] { return !Input(log).empty(); }));
    EXPECT_NE(top->m_hWnd, nullptr);
    top->onClose = nullptr;
    SendClient(window, "WM_PROTOCOLS", (long)XInternAtom(peer, "WM_DELETE_WINDOW", False));
    // With a predicate that is always false, RunUntil returns only when the loop ends or reaches
    // its own limit.
    RunUntil(*top, [] { return false; });
    EXPECT_EQ(top->m_hWnd, nullptr);
    EXPECT_EQ(Input(log), (Log{"top close", "top close", "top destroy", "child destroy"}));
    // With no windows left, qvapp::Run returns 0.
    EXPECT_EQ(qvapp::Run(), 0);
}

namespace {

// The mapped override-redirect window of the popup menu, 0 while there is none.
Window PopupOf(Display* peer) {
    // Walks the root's children and keeps the last one that is both override-redirect and
    // viewable; the child list is freed whether or not anything is found.
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(peer, children[i], &a) && a.override_redirect &&
            a.map_state == IsViewable)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

// TrackPopupMenu runs its own loop, so timer 9 polls every 5 ms for the popup, kills itself once
// the popup appears, and plays the steps into it. Keyboard moves skip the separator and the grayed
// item and wrap at both ends. Return with nothing selected chooses nothing. A release without a
// move over an item chooses nothing. A press below the menu dismisses it.
TEST_F(X11Window, PopupMenuIsChosenFromByKeysOrPointerAndDismissed) {
    struct Case {
        const char* steps; // keys by name, "move x y", "press x y", "release x y"
        UINT chosen;
    };
    // First (1), a separator, Grayed (2, grayed), Second (3). Rows are 2 px down and at least
    // 20 px high, so y 8 is in First and y 200 below the menu.
    const Case cases[] = {
        {"Down Return", 1},
        {"Down Down Return", 3},
        {"Up Return", 3},
        {"Down Down Down Return", 1},
        {"Escape", 0},
        {"Return Escape", 0},
        {"move 10 8 release 10 8", 1},
        {"release 10 8 Escape", 0},
        {"press 10 200", 0},
    };
    for (const Case& c : cases) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 1, L"First");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | MF_GRAYED, 2, L"Grayed");
        menu.AppendMenu(MF_STRING, 3, L"Second");
        // Played from a timer, which keeps running while the menu's loop does.
        child->onTimer = [&](Probe& p) {
            Window popup = PopupOf(peer);
            if (!popup)
                return;
            p.KillTimer(9);
            std::istringstream in(c.steps);
            std::string word;
            while (in >> word) {
                if (word == "move" || word == "press" || word == "release") {
                    int x, y;
                    in >> x >> y;
                    if (word == "move")
                        SendMotion(popup, x, y);
                    else
                        SendButton(popup, word == "press" ? ButtonPress : ButtonRelease, Button1, x,
                                   y);
                } else {
                    SendKey(popup, XStringToKeysym(word.c_str()), true);
                }
            }
        };
        child->SetTimer(9, 5, nullptr);
        // With TPM_RETURNCMD the chosen id is returned, or 0 when the menu is dismissed;
        // afterwards no popup may remain mapped.
        EXPECT_EQ((UINT)menu.TrackPopupMenu(TPM_RETURNCMD, 40, 40, top.get()), c.chosen) << c.steps;
        EXPECT_EQ(PopupOf(peer), 0u);
    }
}

// MessageBox runs its own loop, and the timer polls for the box by its title. Escape answers IDOK
// in an OK box, IDNO in a yes/no box and IDCANCEL in an OK/Cancel box. Tab moves from Yes to No
// before Return. In the last case only the first key decides the answer.
TEST_F(X11Window, MessageBoxesAnswerWithTheButtonChosen) {
    // A second key arrives with the first, before the box has gone.
    struct Case {
        UINT type;
        KeySym key, then;
        int answer;
    };
    const Case cases[] = {{MB_OK, XK_Return, 0, IDOK},
                          {MB_OK, XK_Escape, 0, IDOK},
                          {MB_YESNO, XK_Return, 0, IDYES},
                          {MB_YESNO, XK_Escape, 0, IDNO},
                          {MB_YESNOCANCEL, XK_Tab, XK_Return, IDNO},
                          {MB_OKCANCEL, XK_Escape, 0, IDCANCEL},
                          {MB_YESNO, XK_Return, XK_Escape, IDYES}};
    // Puts the X focus on the top window first, so the focus check after each box tests a real
    // return of focus.
    XSetInputFocus(peer, window, RevertToParent, CurrentTime);
    XFlush(peer);
    child->SetFocus();
    for (const Case& c : cases) {
        child->onTimer = [&](Probe& p) {
            Window box = Find("qv question");
            if (!Viewable(box))
                return;
            p.KillTimer(9);
            SendKey(box, c.key, true);
            if (c.then)
                SendKey(box, c.then, true);
        };
        child->SetTimer(9, 5, nullptr);
        EXPECT_EQ(top->MessageBox(L"Save the changes to the project before closing it?",
                                  L"qv question", c.type),
                  c.answer);
        // The box took the keyboard; the window that had it before has it back.
        EXPECT_TRUE(RunUntil(*top, [&] { return CWnd::GetFocus() == child.get(); }));
    }
}
