/*
 * Runs the host's document commands around one timeline control. CApp owns the clip, the undo
 * history and a controller that ties them together; it creates the control on a parent window,
 * binds it to the clip's record, and pushes row visibility and layout into it. Loading a project
 * replaces the clip only after the whole ClipState has loaded, and then resets the controller. The
 * user-facing variants add file prompts and error boxes, with ConfirmDiscard guarding the paths
 * that drop unsaved edits. Keys the control did not take, and choices in the header column's menu,
 * map to zoom, caret, undo and file commands; without a control, layout and the menu do nothing.
 */
#include "App.h"

#include "frame/QVTMPopupMenu.h"
#include "host/document/ClipEdits.h"
#include "host/document/DefaultProject.h"
#include "host/document/ProjectFile.h"

#include "qvplatform/filedialog.h"
#include "qvplatform/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The control's own minimum height, for when the wave row does not stretch.
constexpr int NATURAL_MIN_HEIGHT = 240;

// Commands of the header column's menu; the control's row ids (1 to 10) show or hide rows.
enum : UINT {
    // Numbered above the row ids 1 to 10, so a single menu result tells a row toggle apart from a
    // command.
    CMD_STRETCH = 20,
    CMD_ZOOM_IN,
    CMD_ZOOM_OUT,
    CMD_ZOOM_SELECTION,
    CMD_WHOLE_CLIP,
    CMD_OPEN,
    CMD_RELOAD,
    CMD_SAVE,
    CMD_SAVE_AS,
};

constexpr const wchar_t* CAPTION = L"qvtimeline";
constexpr const wchar_t* PROJECT_EXTENSION = L"json";

struct RowEntry {
    int id;
    const wchar_t* label;
};
// Gives the menu's row order and labels; each id also indexes m_shown.
constexpr RowEntry ROWS[] = {
    {TRACKID_VISEME, L"Visemes"},
    {TRACKID_MOTION_CLIP, L"Motion clips"},
    {TRACKID_CAMERA, L"Camera"},
    {TRACKID_EXPRESSION, L"Expressions"},
    {TRACKID_EXPRESSION_LEVELS, L"Expression levels"},
    {TRACKID_HEAD, L"Head"},
    {TRACKID_EYES, L"Eyes"},
    {TRACKID_SHOULDER, L"Shoulders"},
    {TRACKID_COMIC, L"Comic effects"},
    {TRACKID_COMIC_EX, L"Comic effects, second row"},
};

// Milliseconds to seconds with three decimals, so 1500 becomes "1.500 s".
std::string Seconds(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", ms / 1000.0);
    return text;
}

} // namespace

CApp::CApp() {
    m_shown.fill(true);
    // The callback captures this. CApp can be neither copied nor moved, so the pointer stays with
    // its object.
    m_controller.onContextMenu = [this](CPoint screen) { HeaderMenu(screen); };
}

CApp::~CApp() {
    DestroyFrame();
}

void CApp::CreateFrame(CWnd* parent, const CRect& rc) {
    // A repeated call replaces the control; the old one is detached and destroyed first.
    DestroyFrame();
    m_frame = std::make_unique<CQVTMFrame>();
    CRect area = rc;
    m_frame->ApplyWindow(parent, &area);
    m_frame->RegistInterface(&m_controller);
    m_controller.Attach(m_frame.get());
    // Binding happens after the controller is attached. The Z-order button then mirrors the clip's
    // setting.
    m_frame->BindData(m_clip.Record(), FALSE);
    m_frame->SetZOrderBtn(m_clip.ComicExFront());
    // Stored so that ShowRows can lay out again later; the row choices in m_shown outlive any one
    // control and are reapplied here.
    m_area = rc;
    ApplyRows();
}

void CApp::DestroyFrame() {
    // Detaching first means the controller never holds a pointer to a destroyed control.
    m_controller.Attach(nullptr);
    m_frame.reset();
}

void CApp::Layout(const CRect& area) {
    // Remembered even without a control, so a control created later, or a later ShowRows, uses the
    // newest area.
    m_area = area;
    if (!m_frame)
        return;
    // While stretching, the minimum height is the whole area, so the wave row takes all the spare
    // height; otherwise the control keeps its natural 240.
    m_frame->SetMinWndHeight(m_stretch ? area.Height() : NATURAL_MIN_HEIGHT);
    m_frame->MoveWindow(area.left, area.top, area.Width(), area.Height(), FALSE);
    CRect rc = area;
    // After a move without repaint, the resize and track update recompute the rows for the new
    // size.
    m_frame->OnResize(rc);
    m_frame->UpdateTrack();
}

void CApp::ApplyRows() {
    // Starts at 1 because the row ids run from 1 to 10. It needs a control, which every caller
    // checks first.
    for (int id = 1; id < (int)m_shown.size(); ++id)
        m_frame->SetTrackVisible(id, m_shown[(size_t)id]);
}

void CApp::ShowRows() {
    if (!m_frame)
        return;
    ApplyRows();
    // Showing or hiding rows changes the control's height, so the stored area is laid out again
    // before the shell is told.
    Layout(m_area);
    if (onLayout)
        onLayout();
}

void CApp::Replace(const ClipState& state, const std::string& path) {
    m_clip.Restore(state);
    m_path = path;
    // The controller is reset only after the clip holds the new state. The save target is left
    // alone here: Open clears it, OpenDefault keeps it.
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
    m_saveTarget.clear();
    return true;
}

bool CApp::Reload(std::string& error) {
    // An empty path means the built-in project, which loads again. Reopening a file also clears
    // any save target.
    return m_path.empty() ? OpenDefault(error) : Open(m_path, error);
}

bool CApp::Save(std::string& error) {
    // A copy: saving drops the target it may name.
    const std::string target = m_saveTarget.empty() ? m_path : m_saveTarget;
    // The built-in project with no target writes nothing and just reports why.
    if (target.empty()) {
        error = "The built-in project has no file yet: save it with Save As (Ctrl+Shift+S)";
        return false;
    }
    return SaveAs(target, error);
}

bool CApp::SaveAs(const std::string& path, std::string& error) {
    // A drag still in progress is committed first, so the saved state includes it.
    m_controller.CommitDrag();
    if (!SaveProjectFile(path, m_clip.State(), error))
        return false;
    // Only after a successful write does the path become the project's file, the target get
    // dropped, and the history get marked saved.
    m_path = path;
    m_saveTarget.clear();
    m_history.MarkSaved();
    m_controller.Notice("Saved " + std::filesystem::path(path).filename().string());
    return true;
}

HWND CApp::Owner() const {
    // Boxes and prompts are owned by the control's parent window, or have no owner when there is
    // no control.
    CWnd* parent = m_frame ? m_frame->GetParent() : nullptr;
    return parent ? parent->GetSafeHwnd() : nullptr;
}

bool CApp::OpenWithUser() {
    // Cancelling the question, or a failed save, stops the open before the prompt appears.
    if (!ConfirmDiscard())
        return false;
    // The prompt starts at the current file; for the built-in project it starts empty.
    CString path = CString::FromUtf8(m_path);
    if (!PromptForFile(Owner(), L"Open a project", FALSE, PROJECT_EXTENSION, path))
        return false;
    std::string error;
    // On failure the open document stays, because Open replaces it only on success.
    if (!Open(path.Utf8(), error)) {
        m_controller.Notice("Not opened");
        MessageBox(Owner(), CString::FromUtf8(error), CAPTION, MB_OK | MB_ICONERROR);
        return false;
    }
    m_controller.Notice("Opened " + Name());
    return true;
}

bool CApp::SaveWithUser() {
    // With neither a file nor a target, Save could only fail, so go straight to the prompt.
    if (m_path.empty() && m_saveTarget.empty())
        return SaveAsWithUser();
    std::string error;
    if (Save(error))
        return true;
    m_controller.Notice("Not saved");
    MessageBox(Owner(), CString::FromUtf8(error), CAPTION, MB_OK | MB_ICONERROR);
    return false;
}

bool CApp::SaveAsWithUser() {
    const std::string& known = m_saveTarget.empty() ? m_path : m_saveTarget;
    // The suggested name is the target, else the project's file, else "project.json".
    CString path = CString::FromUtf8(known.empty() ? "project.json" : known);
    if (!PromptForFile(Owner(), L"Save the project as", TRUE, PROJECT_EXTENSION, path))
        return false;
    std::string error;
    if (SaveAs(path.Utf8(), error))
        return true;
    m_controller.Notice("Not saved");
    MessageBox(Owner(), CString::FromUtf8(error), CAPTION, MB_OK | MB_ICONERROR);
    return false;
}

bool CApp::ConfirmDiscard() {
    // Nothing is asked when there are no unsaved edits.
    if (!m_controller.IsModified())
        return true;
    const CString question = L"Save the changes to " + CString::FromUtf8(Name()) + L"?";
    // Yes saves through the prompts and can still fail, which keeps the document. No discards the
    // edits. Cancel, or closing the box, keeps them.
    switch (MessageBox(Owner(), question, CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        return SaveWithUser();
    case IDNO:
        return true;
    default:
        return false;
    }
}

const wchar_t* CApp::Shortcuts() {
    return L"Space: play from the caret, or stop\n"
           L"+ and -: zoom in, zoom out\n"
           L"0: the whole clip\n"
           L"Z: zoom to the selection\n"
           L"Home and End: caret to the start, to the end\n"
           L"Ctrl+Z: undo\n"
           L"Ctrl+Y or Ctrl+Shift+Z: redo\n"
           L"Ctrl+O: open a project\n"
           L"Ctrl+S: save (the built-in project asks where)\n"
           L"Ctrl+Shift+S: save as\n"
           L"Delete, Ctrl+X, Ctrl+C, Ctrl+V: delete, cut, copy, paste on the active row\n"
           L"Right click: the row's menu; on the row names: rows, zoom, open, reload, save";
}

bool CApp::OnKey(UINT vk, bool ctrl, bool shift) {
    // Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo, the latter with or without Shift. Ctrl+O acts
    // only without Shift, and Ctrl+Shift+S saves as. Any other Ctrl key is left unhandled.
    if (ctrl) {
        if (vk == 'Z' && !shift)
            m_controller.Undo();
        else if (vk == 'Y' || vk == 'Z')
            m_controller.Redo();
        else if (vk == 'O' && !shift)
            OpenWithUser();
        else if (vk == 'S' && shift)
            SaveAsWithUser();
        else if (vk == 'S')
            SaveWithUser();
        else
            return false;
        return true;
    }
    CQVTMFrame* f = m_frame.get();
    // The zoom keys count as handled even when the zoom is impossible or there is no control, so
    // they never fall through.
    switch (vk) {
    case VK_ADD:
    case VK_OEM_PLUS:
        if (f && f->CanDoZoomIn())
            f->ZoomIn();
        return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        if (f && f->CanDoZoomOut())
            f->ZoomOut();
        return true;
    case '0':
        if (f && f->CanDoUnZoom())
            f->UnZoom();
        return true;
    case 'Z':
        if (f && f->CanDoZoomSel())
            f->ZoomSel();
        return true;
    case VK_HOME:
        MoveCaret(0);
        return true;
    case VK_END:
        // End puts the caret at the clip's duration in milliseconds.
        MoveCaret((int)DurationMs(m_clip));
        return true;
    case VK_F1:
        // F1 is absent from the list it shows, and opens the box without an owner window.
        AfxMessageBox(Shortcuts(), MB_OK | MB_ICONINFORMATION);
        return true;
    default:
        return false;
    }
}

// The caret moves on the wave row; a zoomed view follows it.
void CApp::MoveCaret(int ms) {
    // A zero-width selection on the wave row serves as the caret; if the control refuses it, the
    // view stays as it is.
    if (!m_frame || !m_frame->SetOSSelection(ms, ms))
        return;
    int start = 0, end = 0;
    // Only a zoomed view whose page no longer holds the caret is recentred, keeping the page width
    // and clamping to the clip. With page 2000–3000, caret 5000 and duration 6000, the width is
    // 1000 and from = max(0, min(4500, 5000)) = 4500, giving 4500–5500. With caret 5900, from =
    // min(5400, 5000) = 5000, giving 5000–6000.
    if (m_frame->CanDoUnZoom() && m_frame->GetPageRange(start, end) && (ms < start || ms > end)) {
        const int width = end - start;
        const int from = std::max(0, std::min(ms - width / 2, (int)DurationMs(m_clip) - width));
        m_frame->ZoomSel(from, from + width);
    }
}

int CApp::CaretMs() const {
    if (!m_frame)
        return 0;
    const int active = m_frame->GetActiveTrack();
    int start = -1, end = -1;
    // Reads the active row's selection, or the wave row's when no row is active; a failed read, or
    // a negative start, gives 0.
    if (!m_frame->GetTrackSelection((UINT)(active < 0 ? TRACK_WAVE : active), start, end))
        return 0;
    return std::max(0, start);
}

std::string CApp::Name() const {
    return m_path.empty() ? "Default project" : std::filesystem::path(m_path).filename().string();
}

std::string CApp::Title() const {
    return (m_controller.IsModified() ? "*" : "") + Name() + " - qvtimeline";
}

std::string CApp::Status() const {
    std::string where = "No selection";
    if (m_frame) {
        const int active = m_frame->GetActiveTrack();
        int start = -1, end = -1;
        // The result is not checked; the -1 defaults left in place fall through to "No selection".
        m_frame->GetTrackSelection((UINT)(active < 0 ? TRACK_WAVE : active), start, end);
        // A positive width shows a selection, a start alone shows a caret, and anything else keeps
        // "No selection"; the last action follows after four spaces.
        if (start >= 0 && end > start)
            where = "Selection " + Seconds(start) + " to " + Seconds(end) + " (" +
                    Seconds(end - start) + ")";
        else if (start >= 0)
            where = "Caret " + Seconds(start);
    }
    const std::string& action = m_controller.LastAction();
    return action.empty() ? where : where + "    " + action;
}

void CApp::HeaderMenu(CPoint screen) {
    if (!m_frame)
        return;
    CQVTMFrame& f = *m_frame;
    CQVTMPopupMenu menu;
    for (const RowEntry& row : ROWS) {
        menu.AddSubMenu((UINT)row.id, row.label);
        menu.SetItemCheck((UINT)row.id, m_shown[(size_t)row.id]);
    }
    // Expression levels can be toggled only while the expressions row is shown. Hiding expressions
    // leaves the levels row's own flag unchanged.
    menu.SetItemEnable(TRACKID_EXPRESSION_LEVELS, m_shown[TRACKID_EXPRESSION]);
    menu.AddSeparater();
    menu.AddSubMenu(CMD_STRETCH, L"Stretch the wave row");
    menu.SetItemCheck(CMD_STRETCH, m_stretch);
    menu.AddSeparater();
    const std::pair<UINT, const wchar_t*> zooms[] = {{CMD_ZOOM_IN, L"Zoom in (+)"},
                                                     {CMD_ZOOM_OUT, L"Zoom out (-)"},
                                                     {CMD_ZOOM_SELECTION, L"Zoom to selection (Z)"},
                                                     {CMD_WHOLE_CLIP, L"Whole clip (0)"}};
    for (const auto& [id, label] : zooms)
        menu.AddSubMenu(id, label);
    menu.SetItemEnable(CMD_ZOOM_IN, f.CanDoZoomIn());
    menu.SetItemEnable(CMD_ZOOM_OUT, f.CanDoZoomOut());
    menu.SetItemEnable(CMD_ZOOM_SELECTION, f.CanDoZoomSel());
    menu.SetItemEnable(CMD_WHOLE_CLIP, f.CanDoUnZoom());
    menu.AddSeparater();
    menu.AddSubMenu(CMD_OPEN, L"Open\u2026 (Ctrl+O)");
    menu.AddSubMenu(CMD_RELOAD, L"Reload the project");
    // Reload is offered only when there are edits to drop, and it runs without ConfirmDiscard.
    menu.SetItemEnable(CMD_RELOAD, m_controller.IsModified());
    menu.AddSubMenu(CMD_SAVE, L"Save (Ctrl+S)");
    menu.AddSubMenu(CMD_SAVE_AS, L"Save As\u2026 (Ctrl+Shift+S)");

    const int chosen = menu.ShowMenu(screen.x, screen.y, f.GetParent());
    // Results 1 to 10 flip a row's flag and lay out again; command ids are handled below.
    if (chosen >= 1 && chosen < (int)m_shown.size()) {
        m_shown[(size_t)chosen] = !m_shown[(size_t)chosen];
        ShowRows();
        return;
    }
    std::string error;
    switch (chosen) {
    case CMD_STRETCH:
        m_stretch = !m_stretch;
        ShowRows();
        break;
    case CMD_ZOOM_IN:
        f.ZoomIn();
        break;
    case CMD_ZOOM_OUT:
        f.ZoomOut();
        break;
    case CMD_ZOOM_SELECTION:
        f.ZoomSel();
        break;
    case CMD_WHOLE_CLIP:
        f.UnZoom();
        break;
    case CMD_RELOAD:
        if (!Reload(error))
            AfxMessageBox(CString::FromUtf8(error), MB_OK | MB_ICONERROR);
        break;
    case CMD_OPEN:
        OpenWithUser();
        break;
    case CMD_SAVE:
        SaveWithUser();
        break;
    case CMD_SAVE_AS:
        SaveAsWithUser();
        break;
    default:
        break;
    }
}
