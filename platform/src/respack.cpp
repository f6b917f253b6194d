/*
 * Reads and writes the resource pack, whose layout is a 16-byte header, a string table, a picture
 * table, then a data area. The header holds the magic, the version, a zero field and the two
 * counts; string entries hold id, offset and length; picture entries hold id, offset, width and
 * height. All integers are little-endian. The parser checks ids, bounds, picture sizes and overlap
 * before replacing the output. The writer lays out data in map order, so its output passes those
 * checks.
 */
#include "qvplatform/respack.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr uint8_t kMagic[4] = {'Q', 'V', 'R', 'P'};
constexpr size_t kHeaderSize = 16;
constexpr size_t kStringEntrySize = 12;
constexpr size_t kPictureEntrySize = 16;

// Little-endian reads; Put32 and Put16 write the same order.
uint32_t Get32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint16_t Get16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back((uint8_t)(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

// Both sides must be at least 1 and at most QV_RESPACK_MAX_SIDE.
bool PictureSizeOk(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= QV_RESPACK_MAX_SIDE &&
           height <= QV_RESPACK_MAX_SIDE;
}

struct Span {
    uint64_t offset;
    uint64_t length;
};

} // namespace

bool qvParseResourcePack(const uint8_t* data, size_t size, QVResourcePack& out) {
    if (!data || size < kHeaderSize || memcmp(data, kMagic, 4) != 0)
        return false;
    if (Get16(data + 4) != QV_RESPACK_VERSION || Get16(data + 6) != 0)
        return false;
    uint64_t stringCount = Get32(data + 8);
    uint64_t pictureCount = Get32(data + 12);
    // 64-bit arithmetic: counts up to 2^32 cannot overflow here, and nothing is allocated
    // before the tables are known to fit.
    uint64_t dataStart =
        kHeaderSize + stringCount * kStringEntrySize + pictureCount * kPictureEntrySize;
    // The data area starts right after both tables. Example: 2 strings and 1 picture give 16 + 24
    // + 16 = 56.
    if (dataStart > size)
        return false;

    std::vector<Span> spans;
    spans.reserve(stringCount + pictureCount);
    auto inData = [&](uint64_t offset, uint64_t length) {
        // The offset must lie in the data area, and length is compared with the remaining bytes,
        // so offset + length is never formed; a zero length is allowed even at the end.
        return offset >= dataStart && offset <= size && length <= size - offset;
    };

    QVResourcePack pack;
    const uint8_t* entry = data + kHeaderSize;
    uint64_t previousId = 0;
    for (uint64_t i = 0; i < stringCount; ++i, entry += kStringEntrySize) {
        uint32_t id = Get32(entry), offset = Get32(entry + 4), length = Get32(entry + 8);
        // Ids must rise strictly within each table, which rejects duplicates and lets each insert
        // go at the end of the map.
        if ((i > 0 && id <= previousId) || !inData(offset, length))
            return false;
        previousId = id;
        spans.push_back({offset, length});
        pack.strings.emplace_hint(
            pack.strings.end(), id,
            CString::FromUtf8(std::string((const char*)data + offset, length)));
    }
    for (uint64_t i = 0; i < pictureCount; ++i, entry += kPictureEntrySize) {
        uint32_t id = Get32(entry), offset = Get32(entry + 4);
        uint32_t width = Get32(entry + 8), height = Get32(entry + 12);
        if ((i > 0 && id <= previousId) || !PictureSizeOk(width, height))
            return false;
        // Sides are capped, and the product is taken in 64 bits before the bounds check.
        uint64_t length = (uint64_t)width * height * 3;
        if (!inData(offset, length))
            return false;
        previousId = id;
        spans.push_back({offset, length});
        QVResourcePicture picture;
        picture.width = (int)width;
        picture.height = (int)height;
        picture.rgb.assign(data + offset, data + offset + length);
        pack.pictures.emplace_hint(pack.pictures.end(), id, std::move(picture));
    }

    // Spans are checked for overlap in offset order, and empty spans are skipped. Example: (56,
    // 10) followed by (60, 4) fails because 66 > 60.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < spans.size(); ++i) {
        const Span& before = spans[i - 1];
        if (before.length > 0 && spans[i].length > 0 &&
            before.offset + before.length > spans[i].offset)
            return false;
    }
    // The output is replaced only here, so a failed parse leaves it untouched.
    out = std::move(pack);
    return true;
}

std::vector<uint8_t> qvWriteResourcePack(const QVResourcePack& pack) {
    std::vector<std::string> texts;
    texts.reserve(pack.strings.size());
    // Total is the final file size; offsets are 32-bit, so anything above UINT32_MAX is refused.
    uint64_t total = kHeaderSize + pack.strings.size() * kStringEntrySize +
                     pack.pictures.size() * kPictureEntrySize;
    for (const auto& [id, text] : pack.strings) {
        texts.push_back(text.Utf8());
        total += texts.back().size();
    }
    for (const auto& [id, picture] : pack.pictures) {
        // A picture whose byte count doesn't match its sides yields an empty vector, the same
        // result as overflow.
        if (!PictureSizeOk((uint64_t)picture.width, (uint64_t)picture.height) ||
            picture.rgb.size() != (size_t)picture.width * (size_t)picture.height * 3)
            return {};
        total += picture.rgb.size();
    }
    if (total > UINT32_MAX)
        return {};

    std::vector<uint8_t> out;
    out.reserve((size_t)total);
    out.insert(out.end(), kMagic, kMagic + 4);
    Put16(out, QV_RESPACK_VERSION);
    Put16(out, 0);
    Put32(out, (uint32_t)pack.strings.size());
    Put32(out, (uint32_t)pack.pictures.size());
    // Offsets start after both tables and advance by each item's length, in the order the bytes
    // are appended below.
    uint32_t offset = (uint32_t)(kHeaderSize + pack.strings.size() * kStringEntrySize +
                                 pack.pictures.size() * kPictureEntrySize);
    size_t t = 0;
    for (const auto& [id, text] : pack.strings) {
        uint32_t length = (uint32_t)texts[t++].size();
        Put32(out, id);
        Put32(out, offset);
        Put32(out, length);
        offset += length;
    }
    for (const auto& [id, picture] : pack.pictures) {
        Put32(out, id);
        Put32(out, offset);
        Put32(out, (uint32_t)picture.width);
        Put32(out, (uint32_t)picture.height);
        offset += (uint32_t)picture.rgb.size();
    }
    // Text comes first and pictures second, matching the table order, so each offset lands on its
    // own bytes.
    for (const std::string& text : texts)
        out.insert(out.end(), text.begin(), text.end());
    for (const auto& [id, picture] : pack.pictures)
        out.insert(out.end(), picture.rgb.begin(), picture.rgb.end());
    return out;
}
