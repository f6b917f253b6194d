#pragma once

// The reference host without its window: the document, the control on a parent window, the
// undo history, the keyboard commands and the header column's menu. A windowed shell gives it
// a parent window, forwards keys and shows Title() and Status().

#include "TimelineController.h"
#include "UndoHistory.h"

#include "frame/QVTMFrame.h"
#include "host/document/ProjectClip.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CApp {
public:
    CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;
    ~CApp();

    // The control over rc of parent, bound to the document.
    void CreateFrame(CWnd* parent, const CRect& rc);
    CQVTMFrame* Frame() const { return m_frame.get(); }
    void DestroyFrame();
    // The control over area: as wide, and as high as its rows are, or, while the wave row
    // stretches, the whole area.
    void Layout(const CRect& area);

    // Each replaces the document only when the whole project loads; otherwise error says why
    // and the open document stays as it was.
    bool OpenDefault(std::string& error);
    bool Open(const std::string& path, std::string& error);
    // Opens again what is open, from its file or the built-in project, dropping the edits.
    bool Reload(std::string& error);
    // Save writes to the save target, else to the project's own file; the built-in project
    // without a target needs SaveAs. Opening or saving as another file drops the target.
    bool Save(std::string& error);
    bool SaveAs(const std::string& path, std::string& error);
    void SetSaveTarget(const std::string& path) { m_saveTarget = path; }

    // The same with the user: a file prompt where a path is needed, a message when it fails.
    // Each answers whether it was done.
    bool OpenWithUser();
    bool SaveWithUser();
    bool SaveAsWithUser();
    // Before the document goes: when it has unsaved edits, asks whether to save them first.
    // False keeps the document (the user cancelled, or the save failed).
    bool ConfirmDiscard();

    // A key the control did not take: true when it was a command of the host (see Shortcuts).
    bool OnKey(UINT vk, bool ctrl, bool shift);
    static const wchar_t* Shortcuts();

    // The project's file name, or what stands for the built-in project.
    std::string Name() const;
    // The project's name with a mark when it has unsaved edits.
    std::string Title() const;
    // The caret or the selection in seconds, then the last action.
    std::string Status() const;
    // Where playback starts: the start of the active row's selection, else the clip's start.
    int CaretMs() const;
    const std::string& Path() const { return m_path; }

    // The header column's menu at a screen point; runs what is chosen.
    void HeaderMenu(CPoint screen);
    // Told when the control's height may have changed (rows shown or hidden).
    std::function<void()> onLayout;

    CProjectClip& Clip() { return m_clip; }
    CTimelineController& Controller() { return m_controller; }
    CUndoHistory& History() { return m_history; }

private:
    void Replace(const ClipState& state, const std::string& path);
    void ApplyRows();
    void ShowRows();
    void MoveCaret(int ms);
    // The window messages and prompts belong to.
    HWND Owner() const;

    CProjectClip m_clip;
    CUndoHistory m_history;
    CTimelineController m_controller{m_clip, m_history};
    std::unique_ptr<CQVTMFrame> m_frame;
    std::string m_path; // empty for the built-in project
    std::string m_saveTarget;
    // Shown rows by the control's row ids (1 to 10).
    std::array<bool, 11> m_shown;
    bool m_stretch = true;
    CRect m_area;
};
