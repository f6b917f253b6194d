// XDND file drops from another program: a source in a child process talks to the window through
// the X server, as a file manager would.

#include "qvplatform/oledrop.h"
#include "wnd_test_support.h"
#include "x11_test_support.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

// Logs each drag callback into the test's log as text, such as "enter 10,10 /tmp/a|/tmp/b", and
// answers every drag with a copy, so the window reports acceptance back to the source.
class Recorder : public COleDropTarget {
public:
    explicit Recorder(Log& log) : m_log(log) {}
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint pt) override {
        m_log.push_back("enter " + Pt(pt) + " " + Files(data));
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint pt) override {
        m_log.push_back("over " + Pt(pt));
        return DROPEFFECT_COPY;
    }
    void OnDragLeave(CWnd*) override { m_log.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint pt) override {
        m_log.push_back("drop " + Pt(pt) + " " + Files(data));
        return TRUE;
    }

private:
    // Joins the dropped paths with "|" in the order the drop lists them; DragQueryFileW with index
    // 0xFFFFFFFF returns the file count, which is asked again on each pass.
    static std::string Files(COleDataObject* data) {
        HDROP drop = (HDROP)GlobalLock(data->GetGlobalData(CF_HDROP));
        std::string s;
        for (UINT i = 0; i < DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
            wchar_t path[512];
            DragQueryFileW(drop, i, path, 512);
            s += (i ? "|" : "") + CString(path).Utf8();
        }
        return s;
    }
    Log& m_log;
};

// A drag source: enters the target, moves to a then b, drops, and answers the request for the
// list. Exit code: bit 0 and 1 the target accepted at a and b, bit 2 the drop was taken; 100
// and up when the target never answered. With vanish it leaves after the first move without a
// word.
int PlaySource(Window target, POINT a, POINT b, const std::string& list, bool vanish) {
    // Opens a connection of its own, as a separate program would; with none, it exits with 100.
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 100;
    Window root = DefaultRootWindow(d);
    // A 1x1 window stands as the source: its id goes in data.l[0] of every message, and it owns
    // XdndSelection so the target's request for the data comes to it.
    Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    Atom selection = XInternAtom(d, "XdndSelection", False);
    Atom uriList = XInternAtom(d, "text/uri-list", False);
    XSetSelectionOwner(d, selection, source, CurrentTime);
    // Sends one XDND client message straight to the target; XFlush puts it on the wire at once
    // because the source may block in await next.
    auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = target;
        ev.xclient.message_type = XInternAtom(d, type, False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = (long)source;
        ev.xclient.data.l[1] = l1;
        ev.xclient.data.l[2] = l2;
        ev.xclient.data.l[3] = l3;
        ev.xclient.data.l[4] = l4;
        XSendEvent(d, target, False, NoEventMask, &ev);
        XFlush(d);
    };
    // The answer's flags; serves the list meanwhile.
    auto await = [&](const char* type) -> long {
        Atom want = XInternAtom(d, type, False);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!XPending(d)) {
                pollfd fd{ConnectionNumber(d), POLLIN, 0};
                poll(&fd, 1, 20);
                continue;
            }
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == ClientMessage && ev.xclient.message_type == want)
                return ev.xclient.data.l[1];
            if (ev.type == SelectionRequest) {
                XSelectionRequestEvent& r = ev.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = r.requestor;
                reply.xselection.selection = r.selection;
                reply.xselection.target = r.target;
                reply.xselection.time = r.time;
                // A reply with property None refuses the request; only text/uri-list gets the
                // list, written as 8-bit data that replaces the requestor's property.
                reply.xselection.property = None;
                if (r.target == uriList) {
                    XChangeProperty(d, r.requestor, r.property, uriList, 8, PropModeReplace,
                                    (const unsigned char*)list.data(), (int)list.size());
                    reply.xselection.property = r.property;
                }
                XSendEvent(d, r.requestor, False, NoEventMask, &reply);
                XFlush(d);
            }
        }
        return -1;
    };
    // The XDND version, 5, sits in the top byte of data.l[1]; the only type offered,
    // text/uri-list, goes in data.l[2].
    send("XdndEnter", 5L << 24, (long)uriList, 0, 0);
    Atom copy = XInternAtom(d, "XdndActionCopy", False);
    // Root coordinates are packed as x in the high 16 bits and y in the low 16, so a = (30,20)
    // gives 30<<16 | 20; data.l[4] asks for the copy action.
    send("XdndPosition", 0, (a.x << 16) | a.y, CurrentTime, (long)copy);
    // Leaves the drag entered and moved once, but neither dropped nor left, so the target is left
    // holding a source that is gone.
    if (vanish) {
        XCloseDisplay(d);
        return 0;
    }
    long first = await("XdndStatus");
    send("XdndPosition", 0, (b.x << 16) | b.y, CurrentTime, (long)copy);
    long second = await("XdndStatus");
    send("XdndDrop", 0, CurrentTime, 0, 0);
    long finished = await("XdndFinished");
    XCloseDisplay(d);
    if (first < 0 || second < 0 || finished < 0)
        return 100;
    // If the target accepted at a and b and the drop finished with bit 0 set, this gives 1 | 2 | 4
    // = 7; answers that all have clear flags give 0.
    return (int)((first & 1) | (second & 1) << 1 | (finished & 1) << 2);
}

// Returns line repeated times times; a count of 0 or less gives an empty string.
std::string Repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += line;
    return s;
}

} // namespace

class X11Drop : public X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped())
            return;
        // Probe writes to other, so log holds only Recorder's entries.
        top = std::make_unique<Probe>(other, "top");
        ASSERT_TRUE(top->Create(nullptr, L"qv drop", WS_OVERLAPPED | WS_VISIBLE,
                                CRect(0, 0, 200, 120), nullptr, 0));
        child = std::make_unique<Probe>(other, "child");
        // The child sits at (20,10) within top, which is at the root origin, so source position
        // (30,20) reaches the target as (10,10) and (50,40) as (30,30).
        ASSERT_TRUE(child->CreateChild(top.get(), CRect(20, 10, 120, 70)));
        target = std::make_unique<Recorder>(log);
        ASSERT_TRUE(target->Register(child.get()));
        ASSERT_TRUE(RunUntil(*top, [&] { return Viewable(Find("qv drop")); }));
        window = Find("qv drop");
    }
    void TearDown() override {
        // Released in reverse order of creation: the drop target goes before the window it is
        // registered on.
        target.reset();
        child.reset();
        top.reset();
        X11Test::TearDown();
    }

    // The source's exit code, -1 when it did not end in time.
    int Drag(const std::string& list, bool vanish = false) {
        log.clear();
        // Empties peer's output buffer before the fork, so the child does not start with a copy of
        // unsent requests.
        XFlush(peer);
        pid_t pid = fork();
        if (pid == 0)
            _exit(PlaySource(window, POINT{30, 20}, POINT{50, 40}, list, vanish));
        int status = 0;
        bool reaped = false;
        // The loop keeps handling X events while the child runs, which a blocking waitpid would
        // stop. reaped latches because waitpid reports a reaped child only once, and RunUntil
        // calls the predicate again after the loop ends.
        bool ended = RunUntil(
            *top, [&] { return reaped = reaped || waitpid(pid, &status, WNOHANG) == pid; }, 8000);
        // A source still running after 8 seconds is killed and reaped, so no child outlives the
        // test.
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Log log, other;
    std::unique_ptr<Probe> top, child;
    std::unique_ptr<Recorder> target;
    Window window = 0;
};

TEST_F(X11Drop, FilesReachTheTargetWithLivePositions) {
    // 7 means the target accepted at both positions and the drop finished; %20 decodes to a space,
    // and the localhost host counts as local.
    EXPECT_EQ(Drag("file:///tmp/a%20b.wav\r\nfile://localhost/tmp/c.qvs\r\n"), 7);
    EXPECT_EQ(log, (Log{"enter 10,10 /tmp/a b.wav|/tmp/c.qvs", "over 30,30", "over 30,30",
                        "drop 30,30 /tmp/a b.wav|/tmp/c.qvs"}));
}

TEST_F(X11Drop, BadListsAreRefusedAndTheWindowCarriesOn) {
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "\x01\x02%%%\xff\r\n::::\r\nfile:///%zz"},
        {"other schemes and hosts", "http://example.com/a.wav\r\nfile://elsewhere/tmp/a.wav"},
        {"huge, even of good lines", Repeat("file:///tmp/x.wav\r\n", 120000)},
    };
    for (const auto& [name, list] : cases) {
        // 0 means the source got every answer, but none with acceptance; the empty log shows the
        // target was never entered.
        EXPECT_EQ(Drag(list), 0) << name;
        EXPECT_EQ(log, Log{}) << name;
    }
    EXPECT_EQ(Drag("file:///tmp/ok.wav"), 7);
    EXPECT_EQ(log.back(), "drop 30,30 /tmp/ok.wav");
}

TEST_F(X11Drop, ASourceThatVanishesOrNeverExistedEndsItsDragHarmlessly) {
    // The vanishing source exits 0 by itself after its first move, without waiting for any answer.
    EXPECT_EQ(Drag("file:///tmp/a.wav", true), 0);
    // A source window that never existed: every request about it fails at the server.
    Atom uriList = XInternAtom(peer, "text/uri-list", False);
    Window ghost = 0x7ffffff1;
    // Bit 0 of data.l[1] marks more than three types on offer, which sends the target to ask the
    // nonexistent source for its type list.
    SendClient(window, "XdndEnter", (long)ghost, 5L << 24 | 1, (long)uriList);
    SendClient(window, "XdndPosition", (long)ghost, 0, (30 << 16) | 20);
    SendClient(window, "XdndDrop", (long)ghost);
    // Runs the loop for 300 ms with no exit condition, so the window handles the three messages.
    RunUntil(
        *top, [] { return false; }, 300);
    EXPECT_TRUE(top->IsWindowVisible());
    EXPECT_EQ(Drag("file:///tmp/b.wav"), 7);
    // A later real drag starts fresh at enter, so no state from the ghost drag remains.
    EXPECT_EQ(log.front(), "enter 10,10 /tmp/b.wav");
}
