// Folder listings for the file prompt.

#include "x11_folderlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The extension must follow a dot with at least one character before it: with "txt", "a.txt"
// matches, ".txt" and "atxt" do not; case is ignored.
bool HasExtension(const CString& name, const CString& extension) {
    const int n = extension.GetLength();
    return name.GetLength() > n + 1 && name[name.GetLength() - n - 1] == L'.' &&
           name.Right(n).CompareNoCase(extension) == 0;
}

// Ties in the case-free order are broken by the case-sensitive one, so "A" and "a" always sort the
// same way.
bool ByName(const QVFolderEntry& a, const QVFolderEntry& b) {
    const int c = a.name.CompareNoCase(b.name);
    return c != 0 ? c < 0 : a.name < b.name;
}

} // namespace

std::vector<QVFolderEntry> qvListFolder(const std::string& folder, const CString& extension) {
    std::vector<QVFolderEntry> folders, files;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // An unreadable folder sets ec and skips the loop, leaving only ".." below.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // A name the layer's strings cannot carry could never be opened through them.
        const CString wide = CString::FromUtf8(name);
        // A name that does not survive the round trip through CString is skipped.
        if (wide.Utf8() != name)
            continue;
        std::error_code kind;
        // is_directory follows links, and an error counts as a file, which the extension filter
        // then judges.
        if (it->is_directory(kind))
            folders.push_back(QVFolderEntry{wide, true});
        else if (extension.IsEmpty() || HasExtension(wide, extension))
            files.push_back(QVFolderEntry{wide, false});
    }
    std::sort(folders.begin(), folders.end(), ByName);
    std::sort(files.begin(), files.end(), ByName);
    std::vector<QVFolderEntry> out;
    const fs::path p(folder);
    if (p.lexically_normal() != p.root_path())
        out.push_back(QVFolderEntry{L"..", true});
    out.insert(out.end(), folders.begin(), folders.end());
    out.insert(out.end(), files.begin(), files.end());
    return out;
}
