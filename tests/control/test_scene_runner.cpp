/*
 * Feeds text scripts with one command per line to RunScene and searches the text it writes for the
 * records each line prints. RunScript wraps the script in an input stream, captures the output as
 * a string and, when asked, hands back RunScene's return status. The first test runs only valid
 * lines and expects status 0. The second mixes bad lines with good ones: it expects status 1, an
 * error record for each bad line number, and later lines still running.
 */
#include "host/scene/SceneRunner.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {
// status is optional; a null pointer just drops the return code.
std::string RunScript(const std::string& script, int* status = nullptr) {
    std::istringstream in(script);
    std::ostringstream out;
    int rc = RunScene(in, out);
    if (status)
        *status = rc;
    return out.str();
}
} // namespace

TEST(SceneRunner, PrintsTheRecordsOfEachLine) {
    int status = -1;
    // The audio line gives 5000 ms at 44100 Hz, which is 44100 × 5 = 220500 samples, the value
    // GetEndSample must print.
    const std::string out = RunScript("audio 44100 16 2 5000\n"
                                      "register\n"
                                      "bind\n"
                                      "call GetEndSample\n"
                                      "call CanDoZoomOut\n"
                                      "call ZoomIn\n"
                                      "print scroll\n"
                                      "print frame\n"
                                      "print track 3\n"
                                      "call GetVisbleWndRect\n",
                                      &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("result GetEndSample 220500\n"), std::string::npos) << out;
    EXPECT_NE(out.find("result CanDoZoomOut 0\n"), std::string::npos) << out;
    // ZoomIn's two events are searched as one adjacent pair, so their order is checked as well.
    EXPECT_NE(out.find("event 155 0 0 0\nevent 201 0 0 0\n"), std::string::npos) << out;
    // These numbers agree with each other: pos 5512 + page 209475 = 214987, track 3's end below.
    // The thumb is 880·5512/220500 ≈ 22 pixels in and 880·209475/220500 = 836 pixels wide.
    EXPECT_NE(out.find("scroll min=0 max=220500 pos=5512 page=209475 thumbx=22 thumbw=836 "
                       "minthumb=156 mode=0\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("frame x=0 y=0 w=1000 h=240 zorder=3\n"), std::string::npos) << out;
    // 4294967295 is the largest 32-bit unsigned value, printed here for the selection and overlap
    // fields.
    EXPECT_NE(out.find("track 3 visible=1 last=0 x=120 y=151 w=880 h=17 start=5512 end=214987 "
                       "selstart=4294967295 selend=4294967295 active=0 play=0 "
                       "overlap=4294967295\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("result GetVisbleWndRect 0 0 1000 240\n"), std::string::npos) << out;
}

TEST(SceneRunner, BadLinesAreReportedAndTheRunGoesOn) {
    int status = 0;
    const std::string out = RunScript("# comment\n"
                                      "frobnicate\n"
                                      "audio 44100 16 2 nonsense\n"
                                      "key nowhere 100\n"
                                      "call NoSuchCall\n"
                                      "window 10 10\n"
                                      "print keys head\n"
                                      "key head 250 v0=1.5 flags=4\n"
                                      "print keys head\n",
                                      &status);
    // One failing line is enough to make the run's status 1, even though later lines run.
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("error 2 "), std::string::npos) << out;
    EXPECT_NE(out.find("error 3 "), std::string::npos) << out;
    EXPECT_NE(out.find("error 4 "), std::string::npos) << out;
    EXPECT_NE(out.find("error 5 "), std::string::npos) << out;
    EXPECT_NE(out.find("error 6 "), std::string::npos) << out; // the window exists by then
    // A key added at time 250 is listed at index 0; fields not given on the key line print as 0.
    EXPECT_NE(out.find("key head 0 time=250 v0=1.5 v1=0 v2=0 v3=0 v4=0 v5=0 v6=0 v7=0 v8=0 "
                       "v9=0 length=0 flags=4\n"),
              std::string::npos)
        << out;
}
