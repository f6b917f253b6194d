#pragma once

// The reference host without its window: the document, the control on a parent window, the
// undo history and the keyboard commands. A windowed shell gives it a parent window, forwards
// keys and shows Title() and Controller().LastAction().

#include "TimelineController.h"
#include "UndoHistory.h"

#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"

#include <memory>
#include <string>

class CApp {
public:
    CApp() = default;
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;
    ~CApp();

    // The control over rc of parent, bound to the document.
    void CreateFrame(CWnd* parent, const CRect& rc);
    CQVTMFrame* Frame() const { return m_frame.get(); }
    void DestroyFrame();

    // Each replaces the document only when the whole project loads; otherwise error says why
    // and the open document stays as it was.
    bool OpenDefault(std::string& error);
    bool Open(const std::string& path, std::string& error);
    // Save writes to the project's own file; the built-in project needs SaveAs.
    bool Save(std::string& error);
    bool SaveAs(const std::string& path, std::string& error);

    // A key the control did not take: true when it was a command of the host (Ctrl+Z undo,
    // Ctrl+Y or Ctrl+Shift+Z redo).
    bool OnKey(UINT vk, bool ctrl, bool shift);

    // The project's name with a mark when it has unsaved edits.
    std::string Title() const;
    const std::string& Path() const { return m_path; }

    CProjectClip& Clip() { return m_clip; }
    CTimelineController& Controller() { return m_controller; }
    CUndoHistory& History() { return m_history; }

private:
    void Replace(const ClipState& state, const std::string& path);

    CProjectClip m_clip;
    CUndoHistory m_history;
    CTimelineController m_controller{m_clip, m_history};
    std::unique_ptr<CQVTMFrame> m_frame;
    std::string m_path; // empty for the built-in project
};
