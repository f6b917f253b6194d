#pragma once

// What a scene line works on: the clip, the recording host, the host window and the control.

#include "RecordingHost.h"
#include "frame/QVTMFrame.h"
#include "host/app/TimelineController.h"
#include "host/document/ProjectClip.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A scene line that cannot be run.
struct SceneError {
    std::string message;
};

class CSceneContext {
public:
    explicit CSceneContext(std::ostream& out) : m_out(out), m_host(out, m_clip) {}
    ~CSceneContext();

    std::ostream& Out() { return m_out; }
    CProjectClip& Clip() { return m_clip; }
    CRecordingHost& Host() { return m_host; }
    // The reference host's answers on this scene's clip and control.
    CTimelineController& Controller();

    // The control on its host window, created at first use.
    CQVTMFrame& Frame();
    bool HasFrame() const { return m_frame != nullptr; }
    void SetWindowSize(int width, int height);

private:
    std::ostream& m_out;
    CProjectClip m_clip;
    CRecordingHost m_host;
    CUndoHistory m_history;
    CTimelineController m_controller{m_clip, m_history};
    int m_width = 1000;
    int m_height = 300;
    std::unique_ptr<CQVTMFrame> m_frame;
};

// Reading script arguments; each throws SceneError on a malformed value.
int64_t ArgInt(const std::vector<std::string>& args, size_t i);
double ArgDouble(const std::vector<std::string>& args, size_t i);
void RequireArgs(const std::vector<std::string>& args, size_t count);

// Runs `call NAME ARG ...`: args[0] is the operation's name.
void RunCall(CSceneContext& scene, const std::vector<std::string>& args);
