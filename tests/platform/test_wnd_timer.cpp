// Timers on the virtual clock: order, repetition, kill and re-set, re-entrancy.

#include "wnd_test_support.h"

using namespace qvheadless;

// Timer 1 has a 30 ms period and so fires at 30, 60 and 90; timers 2 and 3 both fall due at 50 and
// 100. Each log entry carries the virtual time at which it fired.
TEST_F(WndTest, TimersFireInTimeOrderEachTimeTheyAreDue) {
    Probe a(log, "a"), b(log, "b");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(b.CreateChild(host, CRect(10, 0, 20, 10)));
    Settle();
    EXPECT_EQ(a.SetTimer(1, 30, nullptr), 1u);
    EXPECT_EQ(b.SetTimer(2, 50, nullptr), 2u);
    EXPECT_EQ(a.SetTimer(3, 50, nullptr), 3u); // same due time as b's: set later, fires later
    Advance(29);
    EXPECT_TRUE(log.empty());
    Advance(71);
    // Advancing by 29 and then by 71 leaves the clock at 100.
    EXPECT_EQ(Now(), 100u);
    EXPECT_EQ(log, (Log{"a timer 1 @30", "b timer 2 @50", "a timer 3 @50", "a timer 1 @60",
                        "a timer 1 @90", "b timer 2 @100", "a timer 3 @100"}));
}

// The first firing at 100 sets timer 1 again with 200 ms, so the next firing comes at 300 rather
// than 200; that second firing kills the timer, and after that KillTimer finds nothing to remove.
TEST_F(WndTest, KillAndResetFromInsideTheFiringTimer) {
    Probe a(log, "a");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    Settle();
    int fired = 0;
    a.onTimer = [&](Probe& w) {
        ++fired;
        if (fired == 1)
            w.SetTimer(1, 200, nullptr); // replaces the 100 ms period
        if (fired == 2) {
            EXPECT_TRUE(w.KillTimer(1));
        }
    };
    a.SetTimer(1, 100, nullptr);
    Advance(1000);
    EXPECT_EQ(log, (Log{"a timer 1 @100", "a timer 1 @300"}));
    EXPECT_FALSE(a.KillTimer(1));
}

TEST_F(WndTest, ResettingATimerRestartsItsPeriod) {
    Probe a(log, "a");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    Settle();
    a.SetTimer(7, 100, nullptr);
    Advance(90);
    // Setting the timer again at 90 restarts its period, so it first fires at 190 rather than 100.
    a.SetTimer(7, 100, nullptr);
    Advance(100);
    // Set at 190 with a period of 1 ms, it fires at 191 and at 192.
    a.SetTimer(8, 0, nullptr); // counts as 1 ms
    Advance(2);
    EXPECT_EQ(log, (Log{"a timer 7 @190", "a timer 8 @191", "a timer 8 @192"}));
}

// A window that was never created gets 0 from SetTimer. On a real window, id 0 and a non-null
// timer procedure are both refused with 0, and a timer that was accepted dies with its window.
TEST_F(WndTest, TimersAreRefusedWithoutAWindowAndDieWithIt) {
    Probe a(log, "a"), never(log, "never");
    EXPECT_EQ(never.SetTimer(1, 10, nullptr), 0u);
    EXPECT_FALSE(never.KillTimer(1));
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    EXPECT_EQ(a.SetTimer(0, 10, nullptr), 0u);
    int proc = 0;
    EXPECT_EQ(a.SetTimer(1, 10, &proc), 0u);
    a.SetTimer(2, 10, nullptr);
    a.DestroyWindow();
    Advance(100);
    EXPECT_EQ(log, (Log{"a destroy"}));
}

// Settle empties the fixture's log but not otherLog, which is cleared by hand. a's second timer is
// due at the same instant as its first but never fires, because the first destroys the window; b
// deletes its own object and logs nothing more.
TEST_F(WndTest, WindowDestroyedByItsOwnTimerStopsCleanly) {
    Log otherLog;
    Probe a(log, "a");
    auto* b = new Probe(otherLog, "b");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(b->CreateChild(host, CRect(10, 0, 20, 10)));
    Settle();
    otherLog.clear();
    a.onTimer = [](Probe& w) { w.DestroyWindow(); };
    b->onTimer = [](Probe& w) { delete &w; };
    a.SetTimer(1, 10, nullptr);
    a.SetTimer(2, 10, nullptr);
    b->SetTimer(1, 10, nullptr);
    Advance(50);
    EXPECT_EQ(log, (Log{"a timer 1 @10", "a destroy"}));
    EXPECT_EQ(otherLog, (Log{"b timer 1 @10"}));
    EXPECT_EQ(a.m_hWnd, nullptr);
}

// The handler moves the clock from 10 to 510 inside the outer Advance; the outer target of 100 has
// already passed, so the clock stays at 510 instead of going back.
TEST_F(WndTest, ClockNeverGoesBackWhenAHandlerAdvancesIt) {
    Probe a(log, "a");
    ASSERT_TRUE(a.CreateChild(host, CRect(0, 0, 10, 10)));
    a.onTimer = [](Probe& w) {
        w.KillTimer(1);
        Advance(500); // as a modal loop opened here would
    };
    a.SetTimer(1, 10, nullptr);
    Advance(100);
    EXPECT_EQ(Now(), 510u);
}
