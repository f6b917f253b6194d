#pragma once

// The reference host's main window on the headless backend, on the built-in project.

#include "host/app/MainWindow.h"
#include "tracks/QVTMTrackBase.h"

#include "qvplatform/headless.h"

#include <gtest/gtest.h>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        qvheadless::Reset();
        std::string error;
        ASSERT_TRUE(app.OpenDefault(error)) << error;
        ASSERT_TRUE(window.CreateTop(CRect(0, 0, 1200, 520)));
        shortcuts.m_pMainWnd = &window;
        qvheadless::ProcessPending();
    }
    void TearDown() override {
        window.DestroyWindow();
        qvheadless::Reset();
    }

    CQVTMFrame& Frame() { return *app.Frame(); }
    CQVTMTrackBase& Row(int track) { return *Frame().GetTrack(track); }
    // A click on a row gives it the focus, and with it every key.
    void FocusRow(int track) { Row(track).SetFocus(); }
    size_t HeadKeys() { return ReadKeys(app.Clip().Keys(KeyList::Head)).size(); }

    CApp app;
    CShortcutApp shortcuts;
    CMainWindow window{app, [] { return qvheadless::Now(); }};
};
