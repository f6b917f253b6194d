#pragma once

// What every fuzzer shares: a scratch file for inputs that arrive as files, and a frame on a
// fresh headless host for each input.

#include "frame/QVTMFrame.h"

#include "qvplatform/cstring.h"
#include "qvplatform/headless.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace qvfuzz {

// One private folder per process, removed at exit; inputs are written to one file in it.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        std::string folder = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        m_folder = folder;
        m_path = m_folder / name;
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    CString Write(const uint8_t* data, size_t size) const {
        FILE* f = std::fopen(m_path.c_str(), "wb");
        if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
            std::abort();
        return CString::FromUtf8(m_path.string());
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

constexpr int FRAME_WIDTH = 1000;
constexpr int FRAME_HEIGHT = 300;

// A frame applied to a new host window, everything before it reset. The frame must go before
// the next Reset.
inline std::unique_ptr<CQVTMFrame> NewFrame() {
    qvheadless::Reset();
    CWnd* host = qvheadless::CreateHost(FRAME_WIDTH, FRAME_HEIGHT);
    auto frame = std::make_unique<CQVTMFrame>();
    CRect rc(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    if (!frame->ApplyWindow(host, &rc))
        std::abort();
    qvheadless::ProcessPending();
    return frame;
}

// A failed property of the control: libFuzzer keeps the input as a crash.
#define QV_FUZZ_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);         \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

} // namespace qvfuzz
