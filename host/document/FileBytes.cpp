/*
 * Reads whole small files into memory, and replaces files by writing a sibling and renaming it
 * over the target.
 */
#include "FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadFileBytes(const std::string& path, uint64_t maxBytes, std::vector<BYTE>& out,
                   std::string& error) {
    // Opened without blocking so that a pipe cannot hang the open; checked before reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return false;
    }
    // A size of exactly maxBytes is still accepted.
    if ((uint64_t)st.st_size > maxBytes) {
        ::close(fd);
        error = path + " is too large";
        return false;
    }
    out.resize((size_t)st.st_size);
    size_t done = 0;
    // Reads until the size taken from fstat is filled. EINTR retries the read, while a zero or any
    // other negative result ends the loop. out is then cut to the bytes actually read, so a file
    // that shrank gives fewer bytes.
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    ::close(fd);
    out.resize(done);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const std::string temp = path + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The close runs before the check, so the file is closed even after a short write. Its result
    // counts because buffered data is only flushed there.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        // Removing the temporary file leaves the file at path as it was.
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}
