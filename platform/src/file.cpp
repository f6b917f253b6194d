/*
 * Implements CFile on POSIX file descriptors and maps errno values to CFileException causes. Open
 * converts the path, opens without blocking, refuses anything but a regular file, then restores
 * blocking mode, takes an flock that matches the share mode, and only then truncates. Open reports
 * failure through its optional CFileException, while the constructor and the other methods throw
 * heap-allocated CFileException objects. Read and Write retry on EINTR and split large transfers
 * into chunks of at most 1 GiB. Close reports errors from close, while Abort and the destructor
 * ignore them.
 */
#include "qvplatform/file.h"

#include "file_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

std::string qvOsPath(LPCWSTR path) {
    // Backslashes become slashes before UTF-8 encoding, so L"logs\\a.txt" becomes "logs/a.txt".
    std::wstring p = path ? path : L"";
    std::replace(p.begin(), p.end(), L'\\', L'/');
    return CString(p).Utf8();
}

int CFileException::OsErrorToCause(int osError) {
    // 0 maps to none, and any errno not listed maps to genericException.
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
    case ENXIO:
    case ENODEV:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void AfxThrowFileException(int cause, LONG osError, LPCWSTR fileName) {
    // The exception is thrown by pointer with auto-delete set, so the catcher frees it with
    // Delete.
    throw new CFileException(cause, osError, fileName, TRUE);
}

CFile::CFile(LPCWSTR path, UINT flags) {
    CFileException e;
    // A failed Open becomes a thrown exception carrying the same cause, OS error and name.
    if (!Open(path, flags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    // The destructor goes through Abort, so a close error is never thrown from it.
    CFile::Abort();
}

BOOL CFile::Open(LPCWSTR path, UINT flags, CFileException* err) {
    // An OS error of -1 marks a failure found here rather than reported by the system.
    auto fail = [&](int cause, int osError) {
        if (err) {
            err->m_cause = cause;
            err->m_lOsError = osError;
            err->m_strFileName = path;
        }
        return FALSE;
    };
    // An object that already holds a file refuses a second Open.
    if (IsOpen())
        return fail(CFileException::genericException, -1);
    if (!path || !*path)
        return fail(CFileException::badPath, -1);
    // The low two bits give the access mode; the value 3 is rejected just below.
    UINT access = flags & 0x3;
    int oflags = access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR;
    if (access > modeReadWrite)
        return fail(CFileException::genericException, -1);
    // Only O_CREAT is added here. Truncation waits until the lock is held.
    if (flags & modeCreate)
        oflags |= O_CREAT;
    // Non-blocking so that a pipe without a writer cannot hang the open; only regular files stay.
    oflags |= O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    std::string osPath = qvOsPath(path);
    int fd;
    // An open interrupted by a signal is retried.
    do {
        fd = ::open(osPath.c_str(), oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(CFileException::OsErrorToCause(errno), errno);

    // Every failure after a successful open closes the descriptor before reporting.
    auto refuse = [&](int cause, int osError) {
        ::close(fd);
        return fail(cause, osError);
    };
    struct stat st;
    if (fstat(fd, &st) != 0)
        return refuse(CFileException::OsErrorToCause(errno), errno);
    // A directory is reported as accessDenied/EISDIR. FIFOs, devices and sockets are reported as
    // invalidFile/ENXIO.
    if (S_ISDIR(st.st_mode))
        return refuse(CFileException::accessDenied, EISDIR);
    if (!S_ISREG(st.st_mode))
        return refuse(CFileException::invalidFile, ENXIO);
    // Once the file is known to be regular, blocking mode is restored for normal reads and writes.
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0)
        return refuse(CFileException::OsErrorToCause(errno), errno);

    UINT share = flags & 0x70;
    // shareExclusive takes an exclusive flock and shareDenyWrite a shared one; other modes take
    // none. With LOCK_NB a conflicting lock fails at once with EWOULDBLOCK, which maps to
    // sharingViolation. flock is advisory, so only other flock users are held off.
    int lockOp = share == shareExclusive ? LOCK_EX : share == shareDenyWrite ? LOCK_SH : 0;
    if (lockOp && flock(fd, lockOp | LOCK_NB) != 0)
        return refuse(CFileException::OsErrorToCause(errno), errno);
    // Truncate only once the sharing lock is held, so a file someone else holds keeps its data.
    if ((flags & modeCreate) && !(flags & modeNoTruncate) && access != modeRead &&
        ftruncate(fd, 0) != 0)
        return refuse(CFileException::OsErrorToCause(errno), errno);

    // State is stored only on success, so a failed Open leaves the object closed.
    m_hFile = fd;
    m_access = access;
    m_strFileName = path;
    return TRUE;
}

void CFile::CheckOpen() const {
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}

void CFile::ThrowOsError(int osError) const {
    AfxThrowFileException(CFileException::OsErrorToCause(osError), osError, m_strFileName);
}

UINT CFile::Read(void* buf, UINT count) {
    CheckOpen();
    // A zero count returns before the buffer is checked.
    if (count == 0)
        return 0;
    if (!buf)
        AfxThrowFileException(CFileException::genericException, EINVAL, m_strFileName);
    if (m_access == modeWrite)
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    UINT done = 0;
    // The loop keeps reading until count bytes are read or end of file, so a short result means
    // end of file.
    while (done < count) {
        size_t chunk = std::min<size_t>(count - done, 1u << 30);
        ssize_t n = ::read(m_hFile, (char*)buf + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        if (n == 0)
            break;
        done += (UINT)n;
    }
    return done;
}

void CFile::Write(const void* buf, UINT count) {
    CheckOpen();
    // Write either writes all bytes or throws. A write that returns 0 is reported as diskFull.
    if (count == 0)
        return;
    if (!buf)
        AfxThrowFileException(CFileException::genericException, EINVAL, m_strFileName);
    if (m_access == modeRead)
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    UINT done = 0;
    while (done < count) {
        size_t chunk = std::min<size_t>(count - done, 1u << 30);
        ssize_t n = ::write(m_hFile, (const char*)buf + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += (UINT)n;
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    CheckOpen();
    // Values of from above end are refused. A resulting negative position fails in lseek and
    // becomes badSeek with its errno.
    if (from > end)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t pos = lseek(m_hFile, (off_t)offset, whence);
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return (ULONGLONG)pos;
}

ULONGLONG CFile::GetPosition() const {
    CheckOpen();
    off_t pos = lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowOsError(errno);
    return (ULONGLONG)pos;
}

ULONGLONG CFile::GetLength() const {
    CheckOpen();
    struct stat st;
    if (fstat(m_hFile, &st) != 0)
        ThrowOsError(errno);
    // The length comes from fstat and does not move the file position.
    return (ULONGLONG)st.st_size;
}

void CFile::SetLength(ULONGLONG length) {
    CheckOpen();
    if (m_access == modeRead)
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    // off_t is signed, so lengths above LLONG_MAX are refused before the call. Extending the file
    // fills the new bytes with zeros.
    if (length > (ULONGLONG)LLONG_MAX)
        AfxThrowFileException(CFileException::diskFull, EFBIG, m_strFileName);
    int r;
    do {
        r = ftruncate(m_hFile, (off_t)length);
    } while (r != 0 && errno == EINTR);
    if (r != 0)
        ThrowOsError(errno);
}

void CFile::Flush() {
    CheckOpen();
    // Nothing is buffered here; what remains is the system's own cache. A file system that
    // cannot sync (EINVAL) has nothing to flush.
    if (m_access != modeRead && fsync(m_hFile) != 0 && errno != EINVAL)
        ThrowOsError(errno);
}

void CFile::Close() {
    if (!IsOpen())
        return;
    int fd = m_hFile;
    // The handle is cleared before close, so the object is closed even if close throws, and a
    // second Close does nothing.
    m_hFile = hFileNull;
    // The descriptor is gone even when close reports an error; EINTR loses nothing.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

void CFile::Abort() {
    if (!IsOpen())
        return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}

void CFile::SetFilePath(LPCWSTR path) {
    // Only the name stored for exceptions changes; the open descriptor is unaffected.
    m_strFileName = path;
}
