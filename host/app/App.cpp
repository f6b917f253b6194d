#include "App.h"

#include "host/document/DefaultProject.h"
#include "host/document/ProjectFile.h"

#include <filesystem>

CApp::~CApp() {
    DestroyFrame();
}

void CApp::CreateFrame(CWnd* parent, const CRect& rc) {
    DestroyFrame();
    m_frame = std::make_unique<CQVTMFrame>();
    CRect area = rc;
    m_frame->ApplyWindow(parent, &area);
    m_frame->RegistInterface(&m_controller);
    m_controller.Attach(m_frame.get());
    m_frame->BindData(m_clip.Record(), FALSE);
    m_frame->SetZOrderBtn(m_clip.ComicExFront());
}

void CApp::DestroyFrame() {
    m_controller.Attach(nullptr);
    m_frame.reset();
}

void CApp::Replace(const ClipState& state, const std::string& path) {
    m_clip.Restore(state);
    m_path = path;
    m_controller.ResetDocument();
}

bool CApp::OpenDefault(std::string& error) {
    ClipState state;
    if (!LoadDefaultProject(state, error))
        return false;
    Replace(state, {});
    return true;
}

bool CApp::Open(const std::string& path, std::string& error) {
    ClipState state;
    if (!LoadProjectFile(path, state, error))
        return false;
    Replace(state, path);
    return true;
}

bool CApp::Save(std::string& error) {
    if (m_path.empty()) {
        error = "The built-in project has no file yet: save it under a name";
        return false;
    }
    return SaveAs(m_path, error);
}

bool CApp::SaveAs(const std::string& path, std::string& error) {
    m_controller.CommitDrag();
    if (!SaveProjectFile(path, m_clip.State(), error))
        return false;
    m_path = path;
    m_history.MarkSaved();
    return true;
}

bool CApp::OnKey(UINT vk, bool ctrl, bool shift) {
    if (!ctrl || (vk != 'Z' && vk != 'Y'))
        return false;
    if (vk == 'Y' || shift)
        m_controller.Redo();
    else
        m_controller.Undo();
    return true;
}

std::string CApp::Title() const {
    const std::string name =
        m_path.empty() ? "Default project" : std::filesystem::path(m_path).filename().string();
    return (m_controller.IsModified() ? "*" : "") + name + " - qvtimeline";
}
