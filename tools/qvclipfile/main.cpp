// Writes the files the timeline accepts by drag and drop:
//   qvclipfile clip OUT [older] [time=MS] [length=MS] [flags=N] [vN=VALUE ...]
//       a motion clip file: an information chunk, then the clip record (52 bytes, or the
//       36-byte older layout, which keeps v2..v9 as whole numbers)
//   qvclipfile qvs OUT
//       a QVS file header

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, low byte first.
void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(v >> (8 * i)));
}

// The float's bit pattern is written unchanged as a little-endian word.
void PutF32(Bytes& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(out, bits);
}

// Only the low 16 bits are kept, low byte first.
void PutS16(Bytes& out, int v) {
    out.push_back((uint8_t)(v & 0xFF));
    out.push_back((uint8_t)((v >> 8) & 0xFF));
}

// The tag is cut or zero-padded to exactly size bytes: "mcp" in 8 bytes is 3 letters and 5 zeros.
void PutTag(Bytes& out, const char* tag, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < std::strlen(tag) ? (uint8_t)tag[i] : 0);
}

// A chunk: tag, data length, skip length (the same), a word not read, then the data.
void PutChunk(Bytes& out, const char* tag, const Bytes& data) {
    // A 16-byte header precedes the data.
    PutTag(out, tag, 4);
    PutU32(out, (uint32_t)data.size());
    PutU32(out, (uint32_t)data.size());
    PutU32(out, 0);
    out.insert(out.end(), data.begin(), data.end());
}

struct Clip {
    bool older = false;
    uint32_t time = 0;
    uint32_t length = 1000;
    uint32_t flags = 0;
    // v2 defaults to 1 and v3 to 256; the others start at 0.
    float values[10] = {0, 0, 1, 256, 0, 0, 0, 0, 0, 0};
};

bool ParseOption(const std::string& word, Clip& clip) {
    if (word == "older") {
        clip.older = true;
        return true;
    }
    const size_t eq = word.find('=');
    if (eq == std::string::npos)
        return false;
    const std::string name = word.substr(0, eq);
    const char* value = word.c_str() + eq + 1;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    // The whole value must be a number: nothing read, or anything left after it, rejects the word.
    if (end == value || *end)
        return false;
    if (name == "time")
        clip.time = (uint32_t)v;
    else if (name == "length")
        clip.length = (uint32_t)v;
    else if (name == "flags")
        clip.flags = (uint32_t)v;
    else if (name.size() == 2 && name[0] == 'v' && name[1] >= '0' && name[1] <= '9')
        clip.values[name[1] - '0'] = (float)v;
    else
        return false;
    return true;
}

Bytes ClipFile(const Clip& clip) {
    Bytes out;
    PutTag(out, "mcp", 8);
    PutChunk(out, "info", Bytes{'q', 'v', 'c', 'l', 'i', 'p', 0, 0});
    Bytes record;
    PutU32(record, clip.time);
    // Older record: time 4 + two zero words 8 + v2..v9 as 16-bit whole numbers 16 + length 4 +
    // flags 4 = 36 bytes; v0 and v1 are not written, and the values are cut towards zero.
    if (clip.older) {
        PutU32(record, 0);
        PutU32(record, 0);
        for (int i = 2; i < 10; ++i)
            PutS16(record, (int)clip.values[i]);
    } else {
        // Newer record: time 4 + ten floats 40 + length 4 + flags 4 = 52 bytes.
        for (float v : clip.values)
            PutF32(record, v);
    }
    PutU32(record, clip.length);
    PutU32(record, clip.flags);
    PutChunk(out, "am8r", record);
    return out;
}

int Usage() {
    std::fprintf(stderr, "usage: qvclipfile clip OUT [older] [time=MS] [length=MS] [flags=N] "
                         "[vN=VALUE ...]\n       qvclipfile qvs OUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string kind = argv[1];
    Bytes bytes;
    if (kind == "clip") {
        Clip clip;
        // Options start after the output path; one bad word stops with the usage text and writes
        // nothing.
        for (int i = 3; i < argc; ++i) {
            if (!ParseOption(argv[i], clip))
                return Usage();
        }
        bytes = ClipFile(clip);
    } else if (kind == "qvs" && argc == 3) {
        // A QVS file is only its 8-byte tag, and takes no options.
        PutTag(bytes, "cs2", 8);
    } else {
        return Usage();
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // The stream state is checked after the write, so both a failed open and a failed write come
    // here.
    if (!out) {
        std::fprintf(stderr, "qvclipfile: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
