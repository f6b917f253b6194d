/*
 * Holds the per-scene state behind the script. The control and its host window are created on
 * first use at the configured size. The frame is torn down before the headless platform is reset.
 * ArgInt and ArgDouble require an entire word to parse as a number.
 */
#include "SceneContext.h"

#include "qvplatform/headless.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

CSceneContext::~CSceneContext() {
    // The frame is released explicitly so it goes away before the platform reset. Member
    // destruction would otherwise run after Reset().
    m_frame.reset();
    qvheadless::Reset();
}

CQVTMFrame& CSceneContext::Frame() {
    if (!m_frame) {
        // Because creation happens here, SetWindowSize is accepted only before the first Frame()
        // call.
        CWnd* host = qvheadless::CreateHost(m_width, m_height);
        m_frame = std::make_unique<CQVTMFrame>();
        CRect rc(0, 0, m_width, m_height);
        m_frame->ApplyWindow(host, &rc);
        qvheadless::ProcessPending();
    }
    return *m_frame;
}

CTimelineController& CSceneContext::Controller() {
    m_controller.Attach(&Frame());
    return m_controller;
}

void CSceneContext::SetWindowSize(int width, int height) {
    if (m_frame)
        throw SceneError{"the window already exists"};
    // Each side must be between 1 and 16384 inclusive.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw SceneError{"window size out of range"};
    m_width = width;
    m_height = height;
}

void RequireArgs(const std::vector<std::string>& args, size_t count) {
    if (args.size() < count)
        throw SceneError{"missing argument"};
}

int64_t ArgInt(const std::vector<std::string>& args, size_t i) {
    RequireArgs(args, i + 1);
    const char* s = args[i].c_str();
    char* end = nullptr;
    // errno is cleared first so that only this strtoll can report ERANGE. "12x", an empty word and
    // "0x10" all throw.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (end == s || *end != 0 || errno == ERANGE)
        throw SceneError{"not a number: " + args[i]};
    return v;
}

double ArgDouble(const std::vector<std::string>& args, size_t i) {
    RequireArgs(args, i + 1);
    const char* s = args[i].c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s || *end != 0)
        throw SceneError{"not a number: " + args[i]};
    return v;
}
