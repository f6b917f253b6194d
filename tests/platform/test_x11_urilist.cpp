// Dropped URI lists: only local files come out, and nothing a source sends can do harm.

#include "x11_urilist.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// One row of the table: the list sent and the paths expected, in order; name labels a failing row.
struct Case {
    const char* name;
    std::string list;
    std::vector<std::string> files;
};

// Converts to UTF-8 so gtest compares and prints plain strings.
std::vector<std::string> Utf8(const std::vector<CString>& files) {
    std::vector<std::string> out;
    for (const CString& f : files)
        out.push_back(f.Utf8());
    return out;
}

} // namespace

TEST(UriList, KeepsLocalFilesAndLeavesOutEverythingElse) {
    const Case cases[] = {
        {"plain", "file:///tmp/a.wav\r\n", {"/tmp/a.wav"}},
        {"two lines, no final break", "file:///a\r\nfile:///b", {"/a", "/b"}},
        {"bare line feeds and blanks", "\n  file:///a  \n\n", {"/a"}},
        {"percent escapes", "file:///tmp/a%20b%C3%A9.wav", {"/tmp/a b\xC3\xA9.wav"}},
        {"local hosts",
         "file://localhost/x\r\nFILE://LocalHost/y\r\nfile://box/z",
         {"/x", "/y", "/z"}},
        {"short form", "file:/x", {"/x"}},
        {"comments", "# a comment\r\nfile:///x", {"/x"}},
        {"other schemes", "http://box/x\r\nsmb://box/x\r\nfiles:///x\r\n/plain/path", {}},
        {"other hosts", "file://elsewhere/etc/passwd", {}},
        {"no path", "file://\r\nfile://box\r\nfile:", {}},
        {"bad escapes", "file:///a%zz\r\nfile:///a%2\r\nfile:///a%", {}},
        {"NUL escaped or raw", "file:///a%00b\r\nfile:///c\0d"s, {}},
        {"not UTF-8", "file:///a%FF%FE", {}},
        {"garbage", "\x01\x02%%%\xff\r\n\r\n::::", {}},
        {"good among bad", "http://x\r\nfile:///ok\r\nfile:///%zz", {"/ok"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(qvLocalFilesOfUriList(c.list, "box")), c.files) << c.name;
}

TEST(UriList, WithoutAHostNameOnlyEmptyAndLocalhostAreLocal) {
    EXPECT_EQ(Utf8(qvLocalFilesOfUriList("file:///a\nfile://localhost/b\nfile:///c", "")),
              (std::vector<std::string>{"/a", "/b", "/c"}));
    // With an empty host name, any named host is not local, so the entry is dropped.
    EXPECT_TRUE(qvLocalFilesOfUriList("file://box/a", "").empty());
}
