// File drops: registration, the enter/over/leave/drop calls and the file list they carry.

#include "qvplatform/oledrop.h"
#include "wnd_test_support.h"

using namespace qvheadless;

namespace {

// Logs each call as text. Enter and drop record the point in the target's client coordinates, and
// enter also records the files. Enter and over return answer, except that over refuses whenever
// Ctrl is held.
class RecordingTarget : public COleDropTarget {
public:
    Log calls;
    DROPEFFECT answer = DROPEFFECT_COPY;

    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint pt) override {
        calls.push_back("enter " + Pt(pt) + Keys(keys) + Files(data));
        return answer;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD keys, CPoint pt) override {
        calls.push_back("over " + Pt(pt) + Keys(keys));
        // Refusing on Ctrl lets the tests produce a refusal at the drop point.
        return keys & MK_CONTROL ? DROPEFFECT_NONE : answer;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
    BOOL OnDrop(CWnd*, COleDataObject*, DROPEFFECT effect, CPoint pt) override {
        calls.push_back("drop " + Pt(pt) + " effect " + std::to_string(effect));
        return TRUE;
    }

private:
    static std::string Keys(DWORD keys) { return keys & MK_CONTROL ? " ctrl" : ""; }
    // Reads the list the way the control does: count, then each path into a fixed buffer.
    static std::string Files(COleDataObject* data) {
        // A drag with an empty file list still offers CF_HDROP, as the empty-list enter in the
        // drag test shows, so this branch is taken only by data with no drop list at all.
        if (!data->IsDataAvailable(CF_HDROP))
            return " no files";
        HGLOBAL global = data->GetGlobalData(CF_HDROP);
        HDROP drop = (HDROP)GlobalLock(global);
        std::string s;
        // Index 0xFFFFFFFF asks for the number of files instead of a path.
        UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t path[8];
            // An 8-character buffer holds 7 characters plus a terminator, so "/tmp/a.mcp" is
            // logged as "/tmp/a.(7/10)": 7 copied out of a full length of 10, which the
            // null-buffer call reports.
            UINT n = DragQueryFileW(drop, i, path, 8);
            s += " " + CString(path).Utf8() + "(" + std::to_string(n) + "/" +
                 std::to_string(DragQueryFileW(drop, i, nullptr, 0)) + ")";
        }
        GlobalUnlock(global);
        return s;
    }
};

} // namespace

TEST_F(WndTest, RegisterRefusesMissingWindowsAndSecondTargets) {
    RecordingTarget t1, t2;
    CWnd never;
    // A null window and a CWnd that was never created are both refused.
    EXPECT_FALSE(t1.Register(nullptr));
    EXPECT_FALSE(t1.Register(&never));
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), host, 1));
    EXPECT_TRUE(t1.Register(&w));
    // A window takes one target and a target serves one window; after Revoke, the window accepts
    // the second target.
    EXPECT_FALSE(t2.Register(&w));
    EXPECT_FALSE(t1.Register(host));
    t1.Revoke();
    EXPECT_TRUE(t2.Register(&w));
}

TEST_F(WndTest, DragCallsReachTheTargetInItsClientCoordinates) {
    CWnd frame, row;
    ASSERT_TRUE(
        frame.Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(10, 20, 190, 90), host, 1));
    ASSERT_TRUE(
        row.Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(0, 10, 180, 40), &frame, 2));
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&frame));

    // Over the row, which has no target of its own: the frame's target gets frame coordinates.
    EXPECT_EQ(DragEnter(50, 40, 0, {L"/tmp/a.mcp", L"/long/path/b"}), DROPEFFECT_COPY);
    // The frame sits at (10, 20) in the host, so host point (60, 41) is (50, 21) for the frame's
    // target; holding Ctrl makes it refuse, and the key state shows Ctrl down during the call.
    EXPECT_EQ(DragOver(60, 41, MK_CONTROL | MK_LBUTTON), DROPEFFECT_NONE);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // (5, 5) lies outside the frame, so the target gets a leave, and coming back starts a fresh
    // enter with the files again.
    EXPECT_EQ(DragOver(5, 5, 0), DROPEFFECT_NONE);   // off the frame: left
    EXPECT_EQ(DragOver(61, 41, 0), DROPEFFECT_COPY); // back: entered again
    // The drop first makes an over call at the drop point; its answer, DROPEFFECT_COPY (1), is the
    // effect passed to OnDrop.
    EXPECT_TRUE(Drop(62, 42, 0));
    // After a drop there is no drag, so over returns none and reaches no target.
    EXPECT_EQ(DragOver(62, 42, 0), DROPEFFECT_NONE); // the drag is over

    EXPECT_EQ(DragEnter(50, 40, 0, {}), DROPEFFECT_COPY);
    DragLeave();
    EXPECT_EQ(target.calls, (Log{"enter 40,20 /tmp/a.(7/10) /long/p(7/12)", "over 50,21 ctrl",
                                 "leave", "enter 51,21 /tmp/a.(7/10) /long/p(7/12)", "over 52,22",
                                 "drop 52,22 effect 1", "enter 40,20", "leave"}));
}

TEST_F(WndTest, DropRefusedAtTheDropPointBecomesALeave) {
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), host, 1));
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&w));
    DragEnter(10, 10, 0, {L"x"});
    // Ctrl makes the over at the drop point refuse, so the target gets a leave instead of a drop
    // and Drop returns false.
    EXPECT_FALSE(Drop(10, 10, MK_CONTROL));
    EXPECT_FALSE(Drop(10, 10, 0)); // no drag any more
    EXPECT_EQ(target.calls, (Log{"enter 10,10 x(1/1)", "over 10,10 ctrl", "leave"}));
}

TEST_F(WndTest, TargetWindowDestroyedDuringADragEndsItQuietly) {
    auto* w = new CWnd;
    ASSERT_TRUE(w->Create(nullptr, L"Hi", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), host, 1));
    RecordingTarget target;
    ASSERT_TRUE(target.Register(w));
    DragEnter(10, 10, 0, {L"x"});
    // Destroying the window during the drag unhooks the target, so later over and drop calls reach
    // nothing, and not even a leave is logged.
    delete w;
    EXPECT_EQ(target.m_hWnd, nullptr);
    EXPECT_EQ(DragOver(10, 10, 0), DROPEFFECT_NONE);
    EXPECT_FALSE(Drop(10, 10, 0));
    EXPECT_EQ(target.calls.size(), 1u);
}

TEST(DropData, HandlesDieWithTheirDataObject) {
    HGLOBAL global;
    {
        COleDataObject data;
        EXPECT_EQ(data.GetGlobalData(CF_HDROP), nullptr);
        data.SetFiles({L"one"});
        global = data.GetGlobalData(CF_HDROP);
        ASSERT_NE(global, nullptr);
        // The data object hands out one handle for its drop list and returns the same one on each
        // call.
        EXPECT_EQ(data.GetGlobalData(CF_HDROP), global);
        HDROP drop = (HDROP)GlobalLock(global);
        wchar_t buf[4] = {L'?', L'?', L'?', L'?'};
        // A zero-length buffer gets nothing written, and an index past the one file returns 0.
        EXPECT_EQ(DragQueryFileW(drop, 0, buf, 0), 0u);
        EXPECT_EQ(buf[0], L'?');
        EXPECT_EQ(DragQueryFileW(drop, 1, buf, 4), 0u);
    }
    // Once the data object is destroyed its handle no longer locks or answers queries, and
    // GlobalFree returns the handle itself, which as in Win32 means it refused to free it.
    EXPECT_EQ(GlobalLock(global), nullptr);
    EXPECT_EQ(DragQueryFileW((HDROP)global, 0xFFFFFFFF, nullptr, 0), 0u);
    EXPECT_EQ(GlobalFree(global), global);
}
