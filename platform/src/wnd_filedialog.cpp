// File prompts: the backend asks; the rules for what a prompt may answer hold for every backend.

#include "file_internal.h"
#include "qvplatform/filedialog.h"
#include "qvplatform/msgbox.h"
#include "wnd_backend.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// A leading dot names a hidden file, not an extension.
bool HasExtension(const CString& path) {
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return path.ReverseFind(L'.') > slash + 1;
}

CString NameOf(const CString& path) {
    int slash = std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\'));
    return path.Mid(slash + 1);
}

} // namespace

BOOL PromptForFile(HWND owner, LPCWSTR title, BOOL forSaving, LPCWSTR extension, CString& path) {
    const CString caption = title ? title : L"";
    const CString ext = extension ? extension : L"";
    CString start = path;
    // Until the answer is a path the caller may take, or the user gives up.
    for (;;) {
        CString chosen = start;
        if (!qvBackend().PromptForFile(owner, caption, forSaving, ext, chosen) || chosen.IsEmpty())
            return FALSE;
        if (forSaving && !ext.IsEmpty() && !HasExtension(chosen))
            chosen += L"." + ext;
        std::error_code ec;
        const std::filesystem::path os(qvOsPath(chosen));
        if (std::filesystem::is_directory(os, ec)) {
            start = chosen;
            continue;
        }
        if (forSaving && std::filesystem::exists(std::filesystem::symlink_status(os, ec))) {
            const CString question = NameOf(chosen) + L" already exists.\nReplace it?";
            if (MessageBox(owner, question, caption, MB_YESNO | MB_ICONWARNING) != IDYES) {
                start = chosen;
                continue;
            }
        }
        path = chosen;
        return TRUE;
    }
}
