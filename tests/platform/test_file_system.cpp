/*
 * Checks the Win32-style file-system calls of the platform layer: GetTempPathW reading TMPDIR,
 * wildcard search with FindFirstFileW and FindNextFileW, folder creation and deletion, and
 * qvCreatePrivateFolder. ScopedTmpDir sets TMPDIR or removes it for one block and then puts back
 * what was there. FindAll gathers the results of a search and closes its handle, so each wildcard
 * test compares the whole list in order.
 */
#include "qvplatform/file.h"

#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// Names and directory flags of every match, closing the search.
std::vector<std::pair<std::wstring, bool>> FindAll(const CString& pattern) {
    std::vector<std::pair<std::wstring, bool>> found;
    WIN32_FIND_DATAW data;
    // INVALID_HANDLE_VALUE means no match at all, so an empty list is returned and there is no
    // handle to close.
    HANDLE h = FindFirstFileW(pattern, &data);
    if (h == INVALID_HANDLE_VALUE)
        return found;
    do {
        found.emplace_back(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(h, &data));
    EXPECT_TRUE(FindClose(h));
    return found;
}

class ScopedTmpDir {
public:
    // Records whether TMPDIR was set and its value, so the destructor can restore it or remove it.
    // A null value removes the variable for the scope.
    explicit ScopedTmpDir(const char* value) {
        if (const char* old = getenv("TMPDIR"))
            m_old = old, m_had = true;
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    ~ScopedTmpDir() {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(FileSystemTest, TempPathFromEnvironmentWithTrailingSeparator) {
    WCHAR buf[64];
    {
        ScopedTmpDir env("/var/tmp/x");
        // "/var/tmp/x/" is 11 characters. The return value counts them without the NUL, and a
        // trailing separator is added.
        EXPECT_EQ(GetTempPathW(64, buf), 11u);
        EXPECT_STREQ(buf, L"/var/tmp/x/");
        // Too small: the size needed with its NUL, and no partial path.
        EXPECT_EQ(GetTempPathW(11, buf), 12u);
        EXPECT_STREQ(buf, L"");
        EXPECT_EQ(GetTempPathW(0, nullptr), 12u);
    }
    // An unset, empty or relative TMPDIR falls back to "/tmp/", which is 5 characters.
    for (const char* value : {(const char*)nullptr, "", "relative/dir"}) {
        ScopedTmpDir env(value);
        EXPECT_EQ(GetTempPathW(64, buf), 5u);
        EXPECT_STREQ(buf, L"/tmp/");
    }
}

TEST(FileSystemTest, FindMatchesWildcardsInOneFolder) {
    TempFolder dir;
    for (const char* name : {"a.tmp", "b.tmp", "c.dat", ".hidden.tmp", "ab.tmpx"})
        Touch(dir.Os(name));
    std::filesystem::create_directory(dir.Path() / "sub.tmp");
    Touch(dir.Os("sub.tmp/inner.tmp"));

    using Found = std::vector<std::pair<std::wstring, bool>>;
    // The store builds its pattern with '\\' after a folder that already ends in a separator.
    EXPECT_EQ(
        FindAll(dir.Wide() + L"/\\*.tmp"),
        (Found{{L".hidden.tmp", false}, {L"a.tmp", false}, {L"b.tmp", false}, {L"sub.tmp", true}}));
    // '?' matches exactly one character, so only single-letter names before the dot match, with
    // any extension.
    EXPECT_EQ(FindAll(dir.Wide() + L"/?.*"),
              (Found{{L"a.tmp", false}, {L"b.tmp", false}, {L"c.dat", false}}));
    EXPECT_TRUE(FindAll(dir.Wide() + L"/*.wav").empty());
    EXPECT_TRUE(FindAll(dir.Wide() + L"/missing/*.tmp").empty());
    // A pattern ending in a separator, with nothing after it, matches nothing.
    EXPECT_TRUE(FindAll(dir.Wide() + L"/").empty());
}

TEST(FileSystemTest, DeletingWhileSearchingAndStaleHandles) {
    TempFolder dir;
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
        Touch(dir.Os(name));
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(dir.Wide() + L"\\*.tmp", &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    int found = 0;
    do {
        ++found;
        // Each file is deleted as soon as it is reported, and all three are still expected to be
        // found.
        EXPECT_TRUE(DeleteFileW(dir.Wide() + L"\\" + data.cFileName));
    } while (FindNextFileW(h, &data));
    EXPECT_EQ(found, 3);
    // After the end of the search, further calls fail. A second FindClose on the same handle, any
    // use of that closed handle, and FindClose on INVALID_HANDLE_VALUE all return false.
    EXPECT_FALSE(FindNextFileW(h, &data));
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindClose(h));
    EXPECT_FALSE(FindNextFileW(h, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(FileSystemTest, FoldersAndDeletion) {
    TempFolder dir;
    CString folder = dir.Wide("ZWTmp");
    EXPECT_TRUE(CreateDirectoryW(folder, nullptr));
    EXPECT_FALSE(CreateDirectoryW(folder, nullptr));
    Touch(dir.Os("ZWTmp/x.dat"));
    // A folder that still holds a file cannot be removed, and DeleteFileW refuses to delete a
    // folder.
    EXPECT_FALSE(RemoveDirectoryW(folder + L"\\"));
    EXPECT_FALSE(DeleteFileW(folder));
    EXPECT_TRUE(DeleteFileW(folder + L"\\x.dat"));
    EXPECT_FALSE(DeleteFileW(folder + L"\\x.dat"));
    // A trailing backslash is accepted on the folder path once the folder is empty.
    EXPECT_TRUE(RemoveDirectoryW(folder + L"\\"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "ZWTmp"));
    EXPECT_FALSE(DeleteFileW(nullptr));
    EXPECT_FALSE(RemoveDirectoryW(L""));
}

TEST(FileSystemTest, PrivateFolderIsCreatedOrCheckedSafely) {
    TempFolder dir;
    struct stat st;
    // The new folder must get mode 0700, and a trailing backslash on the path is accepted.
    ASSERT_TRUE(qvCreatePrivateFolder(dir.Wide("own") + L"\\"));
    ASSERT_EQ(lstat(dir.Os("own").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(qvCreatePrivateFolder(dir.Wide("own"))); // an existing safe folder is accepted

    std::filesystem::create_directory_symlink(dir.Path() / "own", dir.Path() / "link");
    std::filesystem::create_directory(dir.Path() / "open");
    chmod(dir.Os("open").c_str(), 0777);
    std::filesystem::create_directory(dir.Path() / "group");
    chmod(dir.Os("group").c_str(), 0770);
    Touch(dir.Os("file"));
    // Each of these is expected to be refused: a symbolic link, with or without a trailing slash;
    // a folder writable by others (0777); a group-accessible folder (0770); a plain file; and a
    // path whose parent is missing.
    for (const char* name : {"link", "link/", "open", "group", "file", "missing/child"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(qvCreatePrivateFolder(dir.Wide(name)));
    }
    EXPECT_FALSE(qvCreatePrivateFolder(nullptr));
}
