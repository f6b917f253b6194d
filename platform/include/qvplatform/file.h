#pragma once

// Files and folders.
//
// Paths are wide strings; they become UTF-8 only at the operating-system boundary. Both '/' and
// '\\' separate folders: a '\\' is turned into '/' before the system sees the path, so paths built
// with either separator (for example "%s\\*.tmp") name the same file. A file name containing a
// literal '\\' therefore cannot be named through this layer.

#include "cstring.h"
#include "exception.h"
#include "types.h"

typedef void* HANDLE;
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

constexpr int MAX_PATH = 260;

class QVP_API CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG osError = -1, LPCWSTR fileName = nullptr,
                            BOOL autoDelete = FALSE)
        : CException(autoDelete), m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The cause for an errno value.
    static int OsErrorToCause(int osError);

    int m_cause;
    LONG m_lOsError; // errno, -1 when the layer itself refused
    CString m_strFileName;
};

// Throws a heap CFileException the catcher frees with Delete().
[[noreturn]] QVP_API void AfxThrowFileException(int cause, LONG osError = -1,
                                                LPCWSTR fileName = nullptr);

// A file opened without buffering of its own. Only regular files open: a folder, a pipe or a
// device is refused without blocking. Sharing modes are advisory locks between openers that ask
// for them: shareExclusive fails with sharingViolation while anyone holds a shareExclusive or
// shareDenyWrite open of the same file, shareDenyWrite while anyone holds a shareExclusive one.
class QVP_API CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens or throws the CFileException that Open would have filled.
    CFile(LPCWSTR path, UINT flags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes an open file, ignoring errors.
    virtual ~CFile();

    // FALSE with err filled (when given) on failure; an already open file is refused.
    virtual BOOL Open(LPCWSTR path, UINT flags, CFileException* err = nullptr);

    // The operations below throw CFileException* on an error and on a closed file.
    // Bytes read; fewer than asked only at the end of the file, 0 there.
    virtual UINT Read(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    // The new position from the start. A position before the start is a badSeek.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    // Pushes written data to the device.
    virtual void Flush();
    // Closing a closed file does nothing. The file is closed even when closing reports an error.
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    virtual void SetFilePath(LPCWSTR path);
    virtual CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    int m_hFile = hFileNull;

protected:
    CString m_strFileName;

private:
    void CheckOpen() const;
    [[noreturn]] void ThrowOsError(int osError) const;

    UINT m_access = modeRead;
};

// Folders and file system. Failures answer FALSE, 0 or INVALID_HANDLE_VALUE.

// The user's temporary folder ($TMPDIR when it is an absolute path, else /tmp) with a trailing
// '/'. Returns the length without the NUL when it fits in len characters with its NUL; otherwise
// the size needed (NUL included) and buf, when len > 0, holds an empty string.
QVP_API DWORD GetTempPathW(DWORD len, LPWSTR buf);
// Deletes a file (never a folder).
QVP_API BOOL DeleteFileW(LPCWSTR path);
// Creates one folder with the default permissions; security is not used. An existing path fails.
QVP_API BOOL CreateDirectoryW(LPCWSTR path, LPVOID security);
// Removes an empty folder.
QVP_API BOOL RemoveDirectoryW(LPCWSTR path);

// A folder for one user's private files: created with access for the current user only, or, when
// the path exists, accepted only when it is a real folder (not a link) owned by the current user
// that no one else may write to. Intermediate folders must exist.
QVP_API BOOL qvCreatePrivateFolder(LPCWSTR path);

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    WCHAR cFileName[MAX_PATH];
};

// Searches one folder. The pattern is a folder and a file name in which '*' matches any run of
// characters and '?' one character, e.g. "/tmp/x/*.tmp"; a pattern without a folder searches the
// current folder. Names are matched case-sensitively, "." and ".." are never reported, and a link
// is reported as what it is, not as its target. The names are those present when the search
// starts, in name order, so deleting found files while searching is safe.
QVP_API HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
QVP_API BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
QVP_API BOOL FindClose(HANDLE find);
