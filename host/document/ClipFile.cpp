/*
 * Reads clip files from bytes and writes them back. ParseClipFile checks the 8-byte header tag and
 * accepts the QVS tags by kind alone. For an "mcp" tag it walks the 16-byte chunk headers until it
 * finds a record chunk of a known length, and ReadRecord decodes that chunk into a key.
 * ReadClipFile loads the bytes with a size cap and puts the path in front of any error.
 * WriteClipFile emits the same header, one record chunk header and a 52-byte record, which
 * ParseClipFile reads back through the current-layout branch.
 */
#include "ClipFile.h"

#include "FileBytes.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t HEADER_BYTES = 8;
constexpr size_t CHUNK_HEADER_BYTES = 16;
constexpr size_t RECORD_BYTES = 52;
constexpr size_t OLD_RECORD_BYTES = 36;
// Clip files are a few chunks; anything larger is not one.
constexpr uint64_t MAX_CLIP_FILE_BYTES = 16u << 20;

// Little-endian: bytes 01 02 00 00 give 0x201, which is 513.
uint32_t U32(const BYTE* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void PutU32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((BYTE)(v >> (8 * i)));
}

float F32(const BYTE* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Lower-cases up to the first zero byte of the header, so "MCP\0..." gives "mcp". The caller has
// checked that the header holds a zero, which keeps the loop inside the first eight bytes.
std::string Tag(const std::vector<BYTE>& bytes) {
    std::string tag;
    for (size_t i = 0; i < HEADER_BYTES && bytes[i] != 0; ++i)
        tag += (char)std::tolower(bytes[i]);
    return tag;
}

// Record chunks are tagged "am8", with the first two letters in either case and the '8' exact.
bool IsRecordChunk(const BYTE* h) {
    return std::tolower(h[0]) == 'a' && std::tolower(h[1]) == 'm' && h[2] == '8';
}

// There are two layouts. The 52-byte one holds ten floats after the time. The 36-byte one holds
// eight signed 16-bit values that fill fValue[2] to fValue[9] and leave fValue[0] and fValue[1]
// zero; bytes 4 to 11 of that layout are not read.
void ReadRecord(const BYTE* d, size_t length, _QVDOMEMFloatKeyEdit& key) {
    key = {};
    key.dwMask = 255;
    key.dwTime = U32(d);
    if (length == RECORD_BYTES) {
        for (int i = 0; i < 10; ++i)
            key.fValue[i] = F32(d + 4 + 4 * i);
        key.dwLength = U32(d + 44);
        key.dwFlags = U32(d + 48);
        return;
    }
    for (int i = 0; i < 8; ++i)
        key.fValue[2 + i] = (float)(int16_t)(d[12 + 2 * i] | d[13 + 2 * i] << 8);
    key.dwLength = U32(d + 28);
    key.dwFlags = U32(d + 32);
}

} // namespace

bool ParseClipFile(const std::vector<BYTE>& bytes, ClipFileKind& kind, _QVDOMEMFloatKeyEdit& key,
                   std::string& error) {
    if (bytes.size() < HEADER_BYTES || std::memchr(bytes.data(), 0, HEADER_BYTES) == nullptr) {
        error = "not a clip file (no header tag)";
        return false;
    }
    const std::string tag = Tag(bytes);
    if (tag == "cs0" || tag == "cs2" || tag == "cs3") {
        kind = ClipFileKind::Qvs;
        return true;
    }
    if (tag != "mcp") {
        error = "not a clip file (tag \"" + tag + "\")";
        return false;
    }
    size_t pos = HEADER_BYTES;
    while (bytes.size() - pos >= CHUNK_HEADER_BYTES) {
        const BYTE* h = bytes.data() + pos;
        pos += CHUNK_HEADER_BYTES;
        // Record chunks keep their length at offset 4 of the chunk header, other chunks at offset
        // 8. Held as a 64-bit value, the length cannot wrap in the comparison below.
        const uint64_t length = IsRecordChunk(h) ? U32(h + 4) : U32(h + 8);
        // The error reports the chunk's start, which is 16 bytes before pos.
        if (length > bytes.size() - pos) {
            error = "truncated clip file: a chunk at byte " + std::to_string(pos - 16) +
                    " runs past the end";
            return false;
        }
        // A record chunk of any other length is skipped like any other chunk.
        if (IsRecordChunk(h) && (length == RECORD_BYTES || length == OLD_RECORD_BYTES)) {
            ReadRecord(bytes.data() + pos, (size_t)length, key);
            kind = ClipFileKind::MotionClip;
            return true;
        }
        pos += (size_t)length;
    }
    error = "the motion clip file holds no clip record";
    return false;
}

bool ReadClipFile(const std::string& path, ClipFileKind& kind, _QVDOMEMFloatKeyEdit& key,
                  std::string& error) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, MAX_CLIP_FILE_BYTES, bytes, error))
        return false;
    if (!ParseClipFile(bytes, kind, key, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::vector<BYTE> WriteClipFile(const _QVDOMEMFloatKeyEdit& key) {
    std::vector<BYTE> out;
    for (BYTE b : {'m', 'c', 'p', '\0', '\1', '\0', '\0', '\0', 'a', 'm', '8', '\0'})
        out.push_back(b);
    // Both length fields hold 52, so the record reads correctly whichever offset a reader takes
    // the length from.
    PutU32(out, RECORD_BYTES);
    PutU32(out, RECORD_BYTES);
    PutU32(out, 0);
    PutU32(out, key.dwTime);
    for (float f : key.fValue) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutU32(out, bits);
    }
    PutU32(out, key.dwLength);
    PutU32(out, key.dwFlags);
    return out;
}
