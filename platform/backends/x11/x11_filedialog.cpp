// The file prompt: a modal window with the folder's listing, a path field and OK and Cancel.
// The field keeps the keyboard; Up and Down move in the listing.

#include "wnd_core.h"
#include "x11_backend.h"
#include "x11_folderlist.h"
#include "x11_panel.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480;
constexpr int kMargin = 12;
constexpr int kLineH = 18;
constexpr int kRowH = 20;
constexpr int kRows = 12;
constexpr int kFieldH = 24;
constexpr Time kDoubleClickMs = 500;
constexpr COLORREF kHot = RGB(51, 122, 204);
constexpr COLORREF kDim = RGB(100, 100, 100);

// The layout stacks title, folder line, listing of kRows rows, field and buttons from the top;
// kHeight sums them so the panel fits exactly.
constexpr int kTitleTop = kMargin;
constexpr int kFolderTop = kTitleTop + kLineH + 2;
constexpr int kListTop = kFolderTop + kLineH + 4;
constexpr int kListBottom = kListTop + kRows * kRowH + 2;
constexpr int kFieldTop = kListBottom + 8;
constexpr int kButtonTop = kFieldTop + kFieldH + kMargin;
constexpr int kHeight = kButtonTop + kPanelButtonH + kMargin;
constexpr RECT kList{kMargin, kListTop, kWidth - kMargin, kListBottom};
constexpr RECT kField{kMargin, kFieldTop, kWidth - kMargin, kFieldTop + kFieldH};
// OK first, then Cancel, right-aligned; Release and Draw rely on this index order, which matches
// kButtonLabels.
constexpr RECT kButtons[] = {
    {kWidth - kMargin - 2 * kPanelButtonW - kPanelButtonGap, kButtonTop,
     kWidth - kMargin - kPanelButtonW - kPanelButtonGap, kButtonTop + kPanelButtonH},
    {kWidth - kMargin - kPanelButtonW, kButtonTop, kWidth - kMargin, kButtonTop + kPanelButtonH}};
const wchar_t* const kButtonLabels[] = {L"OK", L"Cancel"};

// Half-open: the right and bottom edges are outside, so rectangles that touch never share a point.
bool Inside(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What a key types, 0 for none: Latin-1 keysyms are their code points, and keysyms from
// 0x1000100 are 0x1000000 plus theirs.
wchar_t Typed(KeySym sym) {
    // For example 0x61 gives 0x61 and 0x1000410 gives 0x410; function and cursor keys give 0.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        return (wchar_t)sym;
    if (sym >= 0x1000100 && sym <= 0x110FFFF)
        return (wchar_t)(sym - 0x1000000);
    return 0;
}

fs::path WithoutTrailingSlash(fs::path p) {
    // "/home/u/" has no filename and becomes "/home/u"; the root keeps its slash.
    if (!p.has_filename() && p != p.root_path())
        p = p.parent_path();
    return p;
}

CString Wide(const fs::path& p) {
    return CString::FromUtf8(p.string());
}

// PromptForFile feeds Key, Press and Release the panel's input and repaints with Draw after each;
// once one returns true, Chosen holds the path, or is empty when cancelled.
class FilePrompt {
public:
    // The start path is made absolute; if that fails or it is empty the working folder is used. A
    // folder is opened as is; otherwise its parent, or the working folder, is opened with the name
    // in the field, so "/tmp/a.txt" opens "/tmp" with "a.txt" typed.
    FilePrompt(const CString& title, const CString& extension, const CString& start)
        : m_title(title), m_extension(extension) {
        const LOGFONTW lf = qvX11PanelFont();
        m_font.CreateFontIndirect(&lf);
        // This DC only measures text for Width and never draws.
        m_measure.CreateCompatibleDC(nullptr);
        m_measure.SelectObject(&m_font);
        std::error_code ec;
        fs::path p = fs::absolute(fs::path(start.Utf8()), ec).lexically_normal();
        if (ec || start.IsEmpty())
            p = fs::current_path(ec);
        p = WithoutTrailingSlash(p);
        if (fs::is_directory(p, ec)) {
            Enter(p);
        } else {
            Enter(fs::is_directory(p.parent_path(), ec) ? p.parent_path() : fs::current_path(ec));
            m_text = Wide(p.filename()).Str();
            m_caret = m_text.size();
        }
    }

    // Each answers whether the prompt is over.
    bool Key(XKeyEvent& ev);
    bool Press(const XButtonEvent& ev);
    bool Release(const XButtonEvent& ev);
    void Draw(CDC& dc);

    const CString& Chosen() const { return m_chosen; }
    void Cancel() { m_chosen.Empty(); }

private:
    void Enter(const fs::path& folder);
    void Select(int row);
    void Scroll(int rows);
    // Opens the entry: a folder is entered, a file chosen.
    bool Activate(int row);
    // OK: the selected folder when the field was not edited since it was chosen, else the
    // field's path, which is entered when it is a folder.
    bool Accept();
    // Pixel width of the characters from from up to to, 0 for an empty range.
    int Width(size_t from, size_t to) {
        return from >= to
                   ? 0
                   : (int)m_measure.GetTextExtent(CString(m_text.substr(from, to - from))).cx;
    }
    // The field's width less the 4-pixel inset on each side.
    int FieldInner() const { return kField.right - kField.left - 8; }
    void Edited() { m_fresh = false; }

    CString m_title;
    CString m_extension;
    CFont m_font;
    CDC m_measure;
    fs::path m_folder;
    std::vector<QVFolderEntry> m_entries;
    // -1 means nothing is selected.
    int m_selected = -1;
    bool m_fresh = false; // the selection is newer than any edit of the field
    // The first listing row shown.
    int m_top = 0;
    std::wstring m_text;
    size_t m_caret = 0;
    size_t m_first = 0; // the first character the field shows
    int m_pressed = -1; // the button held down
    // The row of the last click, for double clicks; -1 when there is none.
    int m_lastRow = -1;
    Time m_lastClick = 0;
    CString m_chosen;
};

// Selection, scrolling and click memory are reset for each folder.
void FilePrompt::Enter(const fs::path& folder) {
    m_folder = WithoutTrailingSlash(folder.lexically_normal());
    m_entries = qvListFolder(m_folder.string(), m_extension);
    m_selected = -1;
    m_fresh = false;
    m_top = 0;
    m_lastRow = -1;
    // A name typed for saving stays for the new folder; a path does not.
    if (m_text.find(L'/') != std::wstring::npos) {
        m_text.clear();
        m_caret = 0;
    }
}

// The row is clamped, so with 5 entries Select(-3) gives 0 and Select(9) gives 4. A file puts its
// name in the field; a folder leaves the field alone. The listing scrolls to show the row: with
// top 0, selecting row 15 makes top 4.
void FilePrompt::Select(int row) {
    if (m_entries.empty())
        return;
    m_selected = std::clamp(row, 0, (int)m_entries.size() - 1);
    const QVFolderEntry& e = m_entries[(size_t)m_selected];
    if (!e.folder) {
        m_text = e.name.Str();
        m_caret = m_text.size();
        m_first = 0;
    }
    m_fresh = true;
    if (m_selected < m_top)
        m_top = m_selected;
    else if (m_selected >= m_top + kRows)
        m_top = m_selected - kRows + 1;
}

void FilePrompt::Scroll(int rows) {
    // The top is kept between 0 and the last full page; a list shorter than a page never scrolls.
    m_top = std::clamp(m_top + rows, 0, std::max(0, (int)m_entries.size() - kRows));
}

bool FilePrompt::Activate(int row) {
    if (row < 0 || row >= (int)m_entries.size())
        return false;
    // Copied, because Enter replaces m_entries while e is still read.
    const QVFolderEntry e = m_entries[(size_t)row];
    if (e.name == L"..") {
        Enter(m_folder.parent_path());
        return false;
    }
    const fs::path p = m_folder / e.name.Utf8();
    if (e.folder) {
        Enter(p);
        return false;
    }
    m_chosen = Wide(p);
    return true;
}

bool FilePrompt::Accept() {
    // A folder chosen after the last edit is entered; otherwise the field decides.
    if (m_fresh && m_selected >= 0 && m_entries[(size_t)m_selected].folder)
        return Activate(m_selected);
    if (m_text.empty())
        return false;
    const fs::path typed(CString(m_text).Utf8());
    // A relative path is taken from the folder shown: in "/home/u", "../x" gives "/home/x".
    const fs::path p = (typed.is_absolute() ? typed : m_folder / typed).lexically_normal();
    std::error_code ec;
    // An error counts as not a folder, so a path that does not exist is chosen as typed.
    if (fs::is_directory(p, ec)) {
        m_text.clear();
        m_caret = 0;
        Enter(p);
        return false;
    }
    m_chosen = Wide(p);
    return true;
}

bool FilePrompt::Key(XKeyEvent& ev) {
    KeySym sym = NoSymbol;
    char bytes[16];
    // XLookupString applies the event's modifiers to the keysym; the characters it writes are not
    // used.
    XLookupString(&ev, bytes, sizeof bytes, &sym, nullptr);
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
        return Accept();
    case XK_Up:
        // Up with nothing selected goes to the last entry; Down goes from -1 to the first.
        Select(m_selected < 0 ? (int)m_entries.size() - 1 : m_selected - 1);
        break;
    case XK_Down:
        Select(m_selected + 1);
        break;
    case XK_Prior:
        Select(m_selected - kRows);
        break;
    case XK_Next:
        Select(m_selected + kRows);
        break;
    case XK_Left:
        // The caret is unsigned, so each move is guarded to stay within 0 and the text's length.
        m_caret -= m_caret > 0 ? 1 : 0;
        break;
    case XK_Right:
        m_caret += m_caret < m_text.size() ? 1 : 0;
        break;
    case XK_Home:
        m_caret = 0;
        break;
    case XK_End:
        m_caret = m_text.size();
        break;
    case XK_BackSpace:
        // The pre-decrement erases the character before the caret and moves the caret back onto
        // it.
        if (m_caret > 0)
            m_text.erase(--m_caret, 1);
        // Any edit makes a later OK take the field rather than the selected folder.
        Edited();
        break;
    case XK_Delete:
        if (m_caret < m_text.size())
            m_text.erase(m_caret, 1);
        Edited();
        break;
    default:
        // A key typed with Control held inserts nothing.
        if (wchar_t ch = Typed(sym); ch && !(ev.state & ControlMask)) {
            m_text.insert(m_caret++, 1, ch);
            Edited();
        }
        break;
    }
    return false;
}

bool FilePrompt::Press(const XButtonEvent& ev) {
    if (ev.button == Button4 || ev.button == Button5) {
        // Buttons 4 and 5, the wheel, scroll three rows up or down.
        Scroll(ev.button == Button4 ? -3 : 3);
        return false;
    }
    if (ev.button != Button1)
        return false;
    // Release acts only on a button this press went down in.
    m_pressed = -1;
    for (int i = 0; i < 2; ++i) {
        if (Inside(kButtons[i], ev.x, ev.y))
            m_pressed = i;
    }
    if (Inside(kField, ev.x, ev.y)) {
        // The caret goes to the character boundary nearest the click.
        const int x = ev.x - kField.left - 4;
        m_caret = m_first;
        while (m_caret < m_text.size() &&
               Width(m_first, m_caret) + Width(m_caret, m_caret + 1) / 2 < x)
            ++m_caret;
        return false;
    }
    if (!Inside(kList, ev.x, ev.y))
        return false;
    // The 1 skips the border; y at kListTop + 45 gives row m_top + 2.
    const int row = m_top + (ev.y - kList.top - 1) / kRowH;
    if (row >= (int)m_entries.size())
        return false;
    // A second click on the same row within kDoubleClickMs is a double click.
    const bool twice = row == m_lastRow && ev.time - m_lastClick <= kDoubleClickMs;
    Select(row);
    // Forgotten after a double click, so a third click starts over.
    m_lastRow = twice ? -1 : row;
    m_lastClick = ev.time;
    // Double-clicking a file ends the prompt; a folder is entered and the prompt stays.
    return twice && Activate(row);
}

bool FilePrompt::Release(const XButtonEvent& ev) {
    if (ev.button != Button1 || m_pressed < 0)
        return false;
    // Cleared even when the release misses, so the button is drawn up again.
    const int pressed = std::exchange(m_pressed, -1);
    if (!Inside(kButtons[pressed], ev.x, ev.y))
        return false;
    if (pressed == 1) {
        Cancel();
        return true;
    }
    return Accept();
}

void FilePrompt::Draw(CDC& dc) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kPanelFace);
    CFont* old = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);

    // Without a window manager there is no title bar to show it.
    dc.SetTextColor(kPanelText);
    RECT title{kMargin, kTitleTop, kWidth - kMargin, kTitleTop + kLineH};
    dc.DrawText(m_title, &title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc.SetTextColor(kDim);
    RECT folder{kMargin, kFolderTop, kWidth - kMargin, kFolderTop + kLineH};
    dc.DrawText(Wide(m_folder), &folder,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);

    dc.FillSolidRect(&kList, kPanelEdge);
    dc.FillSolidRect(kList.left + 1, kList.top + 1, kList.right - kList.left - 2,
                     kList.bottom - kList.top - 2, RGB(255, 255, 255));
    // Near the end of the listing fewer than kRows rows remain.
    const int shown = std::min<int>(kRows, (int)m_entries.size() - m_top);
    for (int i = 0; i < shown; ++i) {
        const int row = m_top + i;
        const QVFolderEntry& e = m_entries[(size_t)row];
        RECT r{kList.left + 1, kList.top + 1 + i * kRowH, kList.right - 6,
               kList.top + 1 + (i + 1) * kRowH};
        if (row == m_selected)
            dc.FillSolidRect(&r, kHot);
        dc.SetTextColor(row == m_selected ? RGB(255, 255, 255) : kPanelText);
        r.left += 6;
        // Folders show a trailing slash, except "..".
        const CString label = e.folder && e.name != L".." ? e.name + L"/" : e.name;
        dc.DrawText(label, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if ((int)m_entries.size() > kRows) {
        // Where the rows shown sit in the listing.
        const int track = kList.bottom - kList.top - 2;
        const int n = (int)m_entries.size();
        const int top = kList.top + 1 + track * m_top / n;
        // With track 240, 48 entries and top 12, the thumb starts 60 pixels down and is 60 tall,
        // never less than 6.
        dc.FillSolidRect(kList.right - 5, top, 4, std::max(6, track * kRows / n), kPanelEdge);
    }

    // The field scrolls so that the caret stays in sight.
    m_first = std::min(m_first, m_caret);
    while (m_first < m_caret && Width(m_first, m_caret) > FieldInner())
        ++m_first;
    while (m_first > 0 && Width(m_first - 1, m_text.size()) <= FieldInner())
        --m_first;
    dc.FillSolidRect(&kField, kPanelFocus);
    dc.FillSolidRect(kField.left + 1, kField.top + 1, kField.right - kField.left - 2, kFieldH - 2,
                     RGB(255, 255, 255));
    dc.SetTextColor(kPanelText);
    RECT text{kField.left + 4, kField.top, kField.right - 4, kField.bottom};
    dc.DrawText(CString(m_text.substr(m_first)), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    const int caretX = text.left + Width(m_first, m_caret);
    dc.FillSolidRect(caretX, kField.top + 4, 1, kFieldH - 8, kPanelText);

    for (int i = 0; i < 2; ++i)
        qvX11DrawButton(dc, kButtons[i], kButtonLabels[i], i == 0, i == m_pressed);
    dc.SelectObject(old);
}

} // namespace

// path gives the start and receives the choice; false, with path unchanged, means cancelled or
// closed. The unnamed flag is not used.
bool QVX11Backend::PromptForFile(HWND owner, const CString& title, bool, const CString& extension,
                                 CString& path) {
    FilePrompt prompt(title, extension, path);
    HWND ownerTop = qvTopLevelOf(owner);
    std::unique_ptr<QVX11Panel> panel = OpenDialog(ownerTop, kWidth, kHeight, title);
    auto paint = [&] { panel->Paint([&](CDC& dc) { prompt.Draw(dc); }); };
    paint();
    bool done = false;
    auto input = [&](XEvent& ev) {
        switch (ev.type) {
        case ButtonPress:
            done = prompt.Press(ev.xbutton);
            paint();
            break;
        case ButtonRelease:
            done = prompt.Release(ev.xbutton);
            paint();
            break;
        case KeyPress:
            // Index 0 ignores modifiers, so Escape cancels with or without Shift, and the panel is
            // not repainted.
            if (XLookupKeysym(&ev.xkey, 0) == XK_Escape) {
                prompt.Cancel();
                done = true;
                break;
            }
            done = prompt.Key(ev.xkey);
            paint();
            break;
        default:
            break;
        }
    };
    auto close = [&] {
        prompt.Cancel();
        done = true;
    };
    // done, read by the last lambda, is set by input or by closing the panel.
    RunDialog(*panel, ownerTop, input, close, [&] { return done; });
    if (prompt.Chosen().IsEmpty())
        return false;
    path = prompt.Chosen();
    return true;
}
