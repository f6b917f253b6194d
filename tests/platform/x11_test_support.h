#pragma once

// Tests of the X11 backend: they run when an X server answers (skipped otherwise), with a
// second connection of their own that plays the desktop and other programs, and a loop that
// runs until a condition holds or a time limit passes.

#include "qvplatform/app_loop.h"
#include "qvplatform/wnd.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Start())
            GTEST_SKIP() << "no X server to connect to";
        peer = XOpenDisplay(nullptr);
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override {
        if (peer)
            XCloseDisplay(peer);
        qvapp::Stop();
    }

    // A server whose last client has just left resets and refuses connections for a moment.
    static bool Start() {
        for (int attempt = 0; attempt < 40 && std::getenv("DISPLAY"); ++attempt) {
            if (qvapp::Start())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return qvapp::Start();
    }

    // Runs the application loop until done() holds (checked every few milliseconds) or the
    // time runs out; false on time out. The poller lives in parent, so a loop ending because
    // its last window closed ends too.
    static bool RunUntil(CWnd& parent, const std::function<bool()>& done, int timeoutMs = 5000) {
        class Poller : public CWnd {
        public:
            std::function<bool()> done;
            std::chrono::steady_clock::time_point deadline;

        protected:
            void OnTimer(UINT_PTR) override {
                if (done() || std::chrono::steady_clock::now() > deadline)
                    qvapp::Quit(0);
            }
        };
        Poller poller;
        poller.done = done;
        poller.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!poller.Create(nullptr, L"", WS_CHILD, CRect(0, 0, 0, 0), &parent, 0))
            return done();
        poller.SetTimer(1, 5, nullptr);
        qvapp::Run();
        return done();
    }

    // The top-level X window with this title (there is no window manager under the tests, so
    // top-levels are children of the root).
    Window Find(const std::string& title) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(peer, DefaultRootWindow(peer), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(peer, children[i], &name) && name) {
                if (title == name)
                    found = children[i];
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    bool Viewable(Window w) {
        XWindowAttributes a{};
        return w && XGetWindowAttributes(peer, w, &a) && a.map_state == IsViewable;
    }

    // The colour on screen at a point of a window, as a COLORREF.
    COLORREF ScreenPixel(Window w, int x, int y) {
        XImage* image = XGetImage(peer, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return CLR_INVALID;
        unsigned long p = XGetPixel(image, 0, 0);
        Visual* v = DefaultVisual(peer, DefaultScreen(peer));
        auto channel = [&](unsigned long mask) {
            int shift = __builtin_ctzl(mask);
            return (unsigned)(((p & mask) >> shift) * 255 / (mask >> shift));
        };
        COLORREF c = RGB(channel(v->red_mask), channel(v->green_mask), channel(v->blue_mask));
        XDestroyImage(image);
        return c;
    }

    void SendButton(Window w, int type, unsigned button, int x, int y, unsigned state = 0) {
        XEvent ev{};
        ev.xbutton.type = type;
        ev.xbutton.window = w;
        ev.xbutton.root = DefaultRootWindow(peer);
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        ev.xbutton.button = button;
        ev.xbutton.state = state;
        ev.xbutton.same_screen = True;
        XSendEvent(peer, w, False, NoEventMask, &ev);
        XFlush(peer);
    }

    void SendMotion(Window w, int x, int y, unsigned state = 0) {
        XEvent ev{};
        ev.xmotion.type = MotionNotify;
        ev.xmotion.window = w;
        ev.xmotion.root = DefaultRootWindow(peer);
        ev.xmotion.x = x;
        ev.xmotion.y = y;
        ev.xmotion.state = state;
        ev.xmotion.same_screen = True;
        XSendEvent(peer, w, False, NoEventMask, &ev);
        XFlush(peer);
    }

    void SendKey(Window w, KeySym sym, bool down, unsigned state = 0) {
        XEvent ev{};
        ev.xkey.type = down ? KeyPress : KeyRelease;
        ev.xkey.window = w;
        ev.xkey.root = DefaultRootWindow(peer);
        ev.xkey.keycode = XKeysymToKeycode(peer, sym);
        ev.xkey.state = state;
        ev.xkey.same_screen = True;
        XSendEvent(peer, w, False, NoEventMask, &ev);
        XFlush(peer);
    }

    void SendClient(Window w, const char* type, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                    long l4 = 0) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(peer, type, False);
        ev.xclient.format = 32;
        long l[] = {l0, l1, l2, l3, l4};
        for (int i = 0; i < 5; ++i)
            ev.xclient.data.l[i] = l[i];
        XSendEvent(peer, w, False, NoEventMask, &ev);
        XFlush(peer);
    }

    Display* peer = nullptr;
};
