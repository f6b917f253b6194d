/*
 * Each scene is a script of commands that RunScene reads from one stream, and RunScene writes a
 * transcript to another and returns an exit code. The checks search that transcript for event, key
 * and result lines. One scene is read from a file under the source tree. The other is written
 * inline and is expected to end with code 1 and an error line.
 */
#include "host/scene/SceneRunner.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

TEST(HostScene, TheReferenceHostEditsWhatTheEventsAsk) {
    std::ifstream in(std::string(QV_SOURCE_DIR) + "/host/scenes/host_apply.scene");
    ASSERT_TRUE(in);
    std::ostringstream out;
    // The transcript is streamed into the failure message, so a failing run shows everything it
    // printed.
    EXPECT_EQ(RunScene(in, out), 0) << out.str();
    const std::string text = out.str();
    // Each event is still written, and the edit shows in the keys.
    EXPECT_NE(text.find("event 8 250 0 0\n"), std::string::npos) << text;
    // Each check matches only the start of a key line, so the fields after the matched text may
    // hold anything.
    EXPECT_NE(text.find("key head 0 time=1250 v0=5 "), std::string::npos) << text;
    EXPECT_EQ(text.find("key eyes 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("key head 0 time=550 v0=5 "), std::string::npos) << text;
    EXPECT_NE(text.find("key head 1 time=1300 v0=7 "), std::string::npos) << text;
    EXPECT_NE(text.find("result GetEndSample 36800\n"), std::string::npos) << text;
}

TEST(HostScene, WithoutApplyTheHostOnlyRecords) {
    // Apply is turned on and then off before the event arrives, so the head key is expected to
    // stay at time 1000. The last line, "maybe", is neither on nor off, and the run is expected to
    // end with code 1 and a line starting "error 9".
    std::istringstream in("audio 16000 16 1 3000\nkey head 1000\nregister\nbind\n"
                          "host apply on\nhost apply off\ncall OnEvent 8 250 0 0\n"
                          "print keys head\nhost apply maybe\n");
    std::ostringstream out;
    EXPECT_EQ(RunScene(in, out), 1);
    EXPECT_NE(out.str().find("key head 0 time=1000 "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("error 9 "), std::string::npos) << out.str();
}
