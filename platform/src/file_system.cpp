/*
 * Provides Win32-style file-system calls on POSIX: the temp path, file deletion, directory
 * creation and removal, a private-folder check, and a directory search. Every path goes through
 * qvOsPath first. FindFirstFileW reads the whole directory at once and keeps the matching entries,
 * sorted by name, in a heap QVFindObject. FindNextFileW then hands them out one at a time. Search
 * handles are kept in a process-wide set, and FindNextFileW and FindClose refuse any handle not in
 * it.
 */
#include "qvplatform/file.h"

#include "file_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

DWORD GetTempPathW(DWORD len, LPWSTR buf) {
    const char* env = getenv("TMPDIR");
    // TMPDIR is used only when it is absolute, so an empty or relative value falls back to /tmp. A
    // trailing slash is always added.
    std::string dir = env && env[0] == '/' ? env : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    CString path = CString::FromUtf8(dir);
    DWORD n = (DWORD)path.GetLength();
    // A buffer that is too small gets an empty string, and the return is the size needed including
    // the terminator. With "/tmp/" (n = 5), len 5 returns 6, while len 6 copies the path and
    // returns 5.
    if (!buf || len <= n) {
        if (buf && len > 0)
            buf[0] = 0;
        return n + 1;
    }
    wmemcpy(buf, path.GetString(), n + 1);
    return n;
}

BOOL DeleteFileW(LPCWSTR path) {
    std::string p = qvOsPath(path);
    // A null or empty path fails without a system call.
    return !p.empty() && unlink(p.c_str()) == 0;
}

BOOL CreateDirectoryW(LPCWSTR path, LPVOID) {
    std::string p = qvOsPath(path);
    return !p.empty() && mkdir(p.c_str(), 0777) == 0;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    std::string p = qvOsPath(path);
    return !p.empty() && rmdir(p.c_str()) == 0;
}

BOOL qvCreatePrivateFolder(LPCWSTR path) {
    std::string p = qvOsPath(path);
    // A trailing '/' would make lstat follow a link.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty())
        return FALSE;
    // A new folder is made with mode 0700, minus the umask.
    if (mkdir(p.c_str(), 0700) == 0)
        return TRUE;
    if (errno != EEXIST)
        return FALSE;
    struct stat st;
    // An existing path is accepted only if lstat shows a real directory (not a link to one), owned
    // by the effective user, with no group or other write permission.
    return lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

namespace {

struct FoundEntry {
    std::wstring name;
    DWORD attributes;
    ULONGLONG size;
};

// '*' matches any run, '?' one character; nothing else is special.
bool MatchesWildcard(const wchar_t* pattern, const wchar_t* name) {
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    // On a mismatch after a '*', the star takes one more character and matching resumes. Matching
    // is case-sensitive, so "*.TXT" does not match "a.txt".
    while (*name) {
        if (*pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (*pattern && (*pattern == L'?' || *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*')
        ++pattern;
    return !*pattern;
}

void Fill(const FoundEntry& e, WIN32_FIND_DATAW* data) {
    data->dwFileAttributes = e.attributes;
    // The 64-bit size is split into high and low 32-bit halves. The name is cut to MAX_PATH - 1
    // characters and always terminated.
    data->nFileSizeHigh = (DWORD)(e.size >> 32);
    data->nFileSizeLow = (DWORD)e.size;
    size_t n = std::min(e.name.size(), (size_t)MAX_PATH - 1);
    wmemcpy(data->cFileName, e.name.data(), n);
    data->cFileName[n] = 0;
}

} // namespace

struct QVFindObject {
    // A snapshot of the directory taken at FindFirstFileW; next indexes the entry the next
    // FindNextFileW returns.
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

namespace {

// Live searches, so that a stale or foreign handle is refused instead of followed. Never
// destroyed: modules close their searches while the process unloads them.
std::set<QVFindObject*>& LiveSearches() {
    static std::set<QVFindObject*>* live = new std::set<QVFindObject*>;
    return *live;
}

QVFindObject* LiveSearch(HANDLE h) {
    // The handle is dereferenced only if it is found in the set.
    auto* f = (QVFindObject*)h;
    return LiveSearches().count(f) ? f : nullptr;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    if (!pattern || !data)
        return INVALID_HANDLE_VALUE;
    std::wstring p = pattern;
    std::replace(p.begin(), p.end(), L'\\', L'/');
    // The pattern is split at the last slash: "logs\\*.txt" searches "logs" for "*.txt". With no
    // slash the folder is "."; with a leading slash only, it is "/". A trailing slash leaves an
    // empty name pattern, which fails.
    size_t slash = p.rfind(L'/');
    std::wstring folder = slash == std::wstring::npos ? L"."
                          : slash == 0                ? L"/"
                                                      : p.substr(0, slash);
    std::wstring namePattern = slash == std::wstring::npos ? p : p.substr(slash + 1);
    if (namePattern.empty())
        return INVALID_HANDLE_VALUE;

    DIR* dir = opendir(CString(folder).Utf8().c_str());
    if (!dir)
        return INVALID_HANDLE_VALUE;
    auto find = std::make_unique<QVFindObject>();
    while (dirent* d = readdir(dir)) {
        std::string raw = d->d_name;
        // "." and ".." are never returned.
        if (raw == "." || raw == "..")
            continue;
        CString name = CString::FromUtf8(raw);
        if (!MatchesWildcard(namePattern.c_str(), name.GetString()))
            continue;
        struct stat st;
        // Because of AT_SYMLINK_NOFOLLOW, a link is described as itself, so a link to a directory
        // is listed as a normal file. Entries whose stat fails are skipped.
        if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        bool isDir = S_ISDIR(st.st_mode);
        find->entries.push_back({name.Str(),
                                 isDir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL,
                                 isDir ? 0 : (ULONGLONG)st.st_size});
    }
    closedir(dir);
    // No match returns INVALID_HANDLE_VALUE, and the unique_ptr frees the search object.
    if (find->entries.empty())
        return INVALID_HANDLE_VALUE;
    // Entries are sorted by wide-character value, which is a case-sensitive order.
    std::sort(find->entries.begin(), find->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    Fill(find->entries[0], data);
    find->next = 1;
    QVFindObject* h = find.release();
    LiveSearches().insert(h);
    return h;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    QVFindObject* f = LiveSearch(find);
    // End of list, a null data pointer and an unknown handle all return FALSE.
    if (!f || !data || f->next >= f->entries.size())
        return FALSE;
    Fill(f->entries[f->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    QVFindObject* f = LiveSearch(find);
    if (!f)
        return FALSE;
    // The handle is removed from the set before it is deleted, so closing it a second time returns
    // FALSE.
    LiveSearches().erase(f);
    delete f;
    return TRUE;
}
