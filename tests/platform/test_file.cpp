/*
 * Exercises CFile on top of the platform layer: opening with mode and share flags, reading,
 * writing, seeking and changing length. Errors come back either through a CFileException the
 * caller passes to Open, or as a thrown CFileException pointer. The files are written and read
 * back with std streams, so results are checked independently of CFile.
 */
#include "qvplatform/file.h"

#include "temp_folder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cause of the CFileException* the call throws, -1 when it throws none.
int ThrownCause(const std::function<void()>& call) {
    // The exception is thrown as a heap pointer, so Delete releases it after its cause is read.
    // Exceptions of other types are not caught here.
    try {
        call();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST(CFileTest, WriteSeekReadAndLength) {
    TempFolder dir;
    CFile f;
    ASSERT_TRUE(
        f.Open(dir.Wide("a.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    EXPECT_TRUE(f.IsOpen());
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.GetPosition(), 11u);
    // Seeking 5 back from the end of the 11 bytes gives position 6.
    EXPECT_EQ(f.Seek(-5, CFile::end), 6u);
    // The buffer starts zeroed, so the 5 bytes read form a terminated string.
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u); // short read at the end of the file
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.SeekToBegin();
    EXPECT_EQ(f.Seek(6, CFile::current), 6u);
    // Shrinking to 8 bytes cuts "hello world" to "hello wo".
    f.SetLength(8);
    EXPECT_EQ(f.SeekToEnd(), 8u);
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadBytes(dir.Os("a.bin")), "hello wo");
    // The path is still reported after Close.
    EXPECT_EQ(f.GetFilePath(), dir.Wide("a.bin"));
}

TEST(CFileTest, CreateTruncatesUnlessNoTruncate) {
    TempFolder dir;
    WriteBytes(dir.Os("a.bin"), "old data");
    {
        CFile f(dir.Wide("a.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 8u);
    }
    EXPECT_EQ(ReadBytes(dir.Os("a.bin")), "old data");
    {
        CFile f(dir.Wide("a.bin"), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetLength(), 0u);
    }
    CFile missing;
    // Without modeCreate, opening a file that does not exist fails.
    EXPECT_FALSE(missing.Open(dir.Wide("new.bin"), CFile::modeWrite));
}

TEST(CFileTest, OpenRefusesWithCause) {
    TempFolder dir;
    std::filesystem::create_directory(dir.Path() / "folder");
    // A FIFO with no reader or writer on the other end is one of the cases; opening it is expected
    // to fail with invalidFile instead of blocking.
    ASSERT_EQ(mkfifo(dir.Os("fifo").c_str(), 0600), 0);
    WriteBytes(dir.Os("locked"), "x");
    chmod(dir.Os("locked").c_str(), 0);
    struct Case {
        std::string name;
        UINT flags;
        int cause;
    } cases[] = {
        {"missing", CFile::modeRead, CFileException::fileNotFound},
        {"missing/child", CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound},
        {"folder", CFile::modeRead, CFileException::accessDenied},
        {"folder", CFile::modeWrite, CFileException::accessDenied},
        // Neither end of a pipe without a partner may block.
        {"fifo", CFile::modeRead, CFileException::invalidFile},
        {"fifo", CFile::modeWrite, CFileException::invalidFile},
        {"fifo", CFile::modeReadWrite | CFile::modeCreate, CFileException::invalidFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(dir.Wide(c.name), c.flags, &e));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_EQ(e.m_cause, c.cause);
        EXPECT_EQ(e.m_strFileName, dir.Wide(c.name));
    }
    // Root bypasses file permission bits, so the locked-file check runs only for other users.
    if (geteuid() != 0) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(dir.Wide("locked"), CFile::modeRead, &e));
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    }
    CFile f;
    CFileException e;
    // An empty path gives badPath, and a null path makes Open return false.
    EXPECT_FALSE(f.Open(L"", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    EXPECT_FALSE(f.Open(nullptr, CFile::modeRead));
    // The opening constructor throws when the file cannot be opened.
    EXPECT_EQ(ThrownCause([&] { CFile g(dir.Wide("missing"), CFile::modeRead); }),
              CFileException::fileNotFound);
}

TEST(CFileTest, OperationsOnClosedFileThrow) {
    CFile f;
    char buf[4];
    std::function<void()> calls[] = {
        [&] { f.Read(buf, 4); },  [&] { f.Write(buf, 4); }, [&] { f.Seek(0, CFile::begin); },
        [&] { f.GetPosition(); }, [&] { f.GetLength(); },   [&] { f.SetLength(0); },
        [&] { f.Flush(); },
    };
    // Every operation on a closed file throws invalidFile. Close on a closed file throws nothing,
    // and Abort is expected to return normally.
    for (auto& call : calls)
        EXPECT_EQ(ThrownCause(call), CFileException::invalidFile);
    EXPECT_EQ(ThrownCause([&] { f.Close(); }), -1);
    f.Abort();
}

TEST(CFileTest, ErrorsOnOpenFileThrowAndKeepTheFileUsable) {
    TempFolder dir;
    WriteBytes(dir.Os("a.bin"), "abcdef");
    CFile f(dir.Wide("a.bin"), CFile::modeRead | CFile::shareDenyNone);
    f.Seek(2, CFile::begin);
    // From position 2, moving back 3 would land before the start, so the seek is refused with
    // badSeek.
    EXPECT_EQ(ThrownCause([&] { f.Seek(-3, CFile::current); }), CFileException::badSeek);
    EXPECT_EQ(ThrownCause([&] { f.Seek(0, 7); }), CFileException::badSeek);
    // The failed seeks leave the position at 2.
    EXPECT_EQ(f.GetPosition(), 2u);
    // The file was opened for reading only, so writing and changing its length give accessDenied.
    EXPECT_EQ(ThrownCause([&] { f.Write("x", 1); }), CFileException::accessDenied);
    EXPECT_EQ(ThrownCause([&] { f.SetLength(1); }), CFileException::accessDenied);
    EXPECT_EQ(ThrownCause([&] { f.Read(nullptr, 1); }), CFileException::genericException);
    char c;
    // After all these errors the file still reads from offset 2, giving 'c'.
    EXPECT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(ReadBytes(dir.Os("a.bin")), "abcdef");
}

TEST(CFileTest, ExclusiveShareRefusesSecondOpenWithoutTruncating) {
    TempFolder dir;
    WriteBytes(dir.Os("a.tmp"), "held data");
    CFile holder(dir.Wide("a.tmp"), CFile::modeReadWrite | CFile::shareExclusive);
    CFile other;
    CFileException e;
    // The second open is refused with sharingViolation even though it asks for modeCreate. The
    // contents checked below show that the refusal happens before any truncation.
    EXPECT_FALSE(other.Open(dir.Wide("a.tmp"),
                            CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
    EXPECT_FALSE(other.Open(dir.Wide("a.tmp"), CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(ReadBytes(dir.Os("a.tmp")), "held data");
    // While the exclusive holder is still open, a read with shareDenyNone is expected to succeed,
    // but a read with shareDenyWrite is expected to fail.
    EXPECT_TRUE(other.Open(dir.Wide("a.tmp"), CFile::modeRead | CFile::shareDenyNone));
    other.Close();
    holder.Close();
    // Once both handles are closed, an exclusive open succeeds.
    EXPECT_TRUE(other.Open(dir.Wide("a.tmp"), CFile::modeRead | CFile::shareExclusive));
}

TEST(CFileTest, BackslashSeparatesFolders) {
    TempFolder dir;
    std::filesystem::create_directory(dir.Path() / "sub");
    WriteBytes(dir.Os("sub/a.bin"), "xyz");
    CFile f;
    // Backslashes in the path are taken as folder separators.
    ASSERT_TRUE(f.Open(dir.Wide() + L"\\sub\\a.bin", CFile::modeRead));
    EXPECT_EQ(f.GetLength(), 3u);
}
