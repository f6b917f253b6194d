/*
 * Checks the resource pack writer and parser on their own. The tests cover a byte-exact round
 * trip, the writer refusing bad pictures, every truncation being refused, bit flips that never
 * break the picture size rule, named layout faults, and the output staying untouched when a parse
 * fails. SmallPack fixes the layout the byte offsets rely on: a 16-byte header (magic, version
 * word, string count, picture count), 12-byte string entries (id, offset, length), 16-byte picture
 * entries (id, offset, width, height), then the UTF-8 texts and the pixels. All words are
 * little-endian, matching Put32.
 */
#include "qvplatform/respack.h"

#include <gtest/gtest.h>

namespace {

QVResourcePicture Picture(int w, int h, uint8_t seed) {
    QVResourcePicture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h * 3; ++i)
        p.rgb.push_back((uint8_t)(seed + i));
    return p;
}

// Two strings and one 2 x 1 picture: string entries at 16 and 28, the picture entry at 40, the
// texts at 56 ("Cut" then "Copy") and the pixels at 63.
std::vector<uint8_t> SmallPack() {
    // The texts take 7 bytes from 56 to 63 with no terminators, and the 2 x 1 picture takes 6
    // bytes from 63, giving a total of 69.
    QVResourcePack pack;
    pack.strings[16354] = L"Cut";
    pack.strings[16355] = L"Copy";
    pack.pictures[16001] = Picture(2, 1, 10);
    return qvWriteResourcePack(pack);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (uint8_t)(v >> (8 * i));
}

bool Parses(const std::vector<uint8_t>& bytes) {
    QVResourcePack out;
    return qvParseResourcePack(bytes.data(), bytes.size(), out);
}

} // namespace

TEST(ResourcePackTest, RoundTrip) {
    QVResourcePack pack;
    // Id 0xFFFFFFFF, an empty string and characters outside the Basic Multilingual Plane test the
    // edges of the id range and of the text encoding.
    pack.strings[1] = L"255,162,000";
    pack.strings[7] = L"";
    pack.strings[0xFFFFFFFF] = L"Z-Reihenfolge \u00e4\u4e2d\U0001F600";
    pack.pictures[16001] = Picture(3, 2, 0);
    pack.pictures[16002] = Picture(1, 1, 200);
    std::vector<uint8_t> bytes = qvWriteResourcePack(pack);
    ASSERT_FALSE(bytes.empty());

    QVResourcePack back;
    ASSERT_TRUE(qvParseResourcePack(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.strings, pack.strings);
    ASSERT_EQ(back.pictures.size(), 2u);
    for (const auto& [id, p] : pack.pictures) {
        EXPECT_EQ(back.pictures[id].width, p.width);
        EXPECT_EQ(back.pictures[id].height, p.height);
        EXPECT_EQ(back.pictures[id].rgb, p.rgb);
    }
    // Writing the parsed pack again must give the same bytes, so the writer's output depends only
    // on the content.
    EXPECT_EQ(qvWriteResourcePack(back), bytes);

    QVResourcePack empty;
    bytes = qvWriteResourcePack(empty);
    // An empty pack is just the 16-byte header with both counts zero.
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_TRUE(Parses(bytes));
}

TEST(ResourcePackTest, WriterRefusesBadPictures) {
    // The writer refuses width 0, width 16385 and a 2 x 2 picture with 11 pixel bytes instead of
    // 12, and it shows refusal by returning no bytes.
    for (QVResourcePicture p : {Picture(0, 1, 0), Picture(2, 2, 0), Picture(16385, 1, 0)}) {
        if (p.width == 2)
            p.rgb.pop_back(); // pixel bytes do not match the size
        QVResourcePack pack;
        pack.pictures[1] = p;
        EXPECT_TRUE(qvWriteResourcePack(pack).empty());
    }
}

TEST(ResourcePackTest, RefusesEveryTruncationAndSurvivesBitFlips) {
    std::vector<uint8_t> bytes = SmallPack();
    ASSERT_EQ(bytes.size(), 69u);
    ASSERT_TRUE(Parses(bytes));
    // Every prefix from 0 to 68 bytes must fail, including the bare 16-byte header, because its
    // counts promise entries that are not there.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + n);
        EXPECT_FALSE(Parses(cut)) << "length " << n;
    }
    // Flips may give another valid pack (a text byte, say); they must never crash or read out
    // of bounds, and the sanitizers watch for that.
    for (size_t i = 0; i < bytes.size() * 8; ++i) {
        // 69 bytes give 552 single-bit flips; any flip that still parses must keep each picture's
        // byte count at width times height times 3.
        std::vector<uint8_t> flipped = bytes;
        flipped[i / 8] ^= (uint8_t)(1u << (i % 8));
        QVResourcePack out;
        if (!qvParseResourcePack(flipped.data(), flipped.size(), out))
            continue;
        for (const auto& [id, p] : out.pictures)
            EXPECT_EQ(p.rgb.size(), (size_t)p.width * p.height * 3);
    }
    QVResourcePack out;
    EXPECT_FALSE(qvParseResourcePack(nullptr, 0, out));
}

TEST(ResourcePackTest, RefusesMalformedLayouts) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"magic", 0, 0x50525651 ^ 1},
        {"version", 4, 2},
        {"flags", 4, 1u << 16 | 1},
        {"huge string count", 8, 0xFFFFFFFF},
        {"huge picture count", 12, 0xFFFFFFFF},
        {"duplicate string id", 28, 16354},
        {"descending string ids", 16, 16356},
        {"string inside the tables", 20, 40},
        {"string past the end", 24, 1000},
        {"overlapping strings", 32, 57},
        {"string offset wraps", 20, 0xFFFFFFFE},
        {"overlapping picture", 44, 58},
        {"picture width 0", 48, 0},
        {"picture too wide", 48, 16385},
        {"pixels past the end", 52, 2},
        {"largest picture far past the end", 48, 16384},
    };
    // Offset 40 falls inside the tables, 57 starts inside "Cut", 58 puts the pixels over the
    // texts, and height 2 needs 12 pixel bytes from 63 when the pack ends at 69.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = SmallPack();
        Put32(bytes, c.at, c.value);
        // Width and height of 16384 both pass the size limit but need 805,306,368 pixel bytes, so
        // only the check against the pack's real length can refuse them.
        if (c.at == 48 && c.value == 16384)
            Put32(bytes, 52, 16384);
        EXPECT_FALSE(Parses(bytes)) << c.what;
    }
}

TEST(ResourcePackTest, FailedParseLeavesOutputAlone) {
    std::vector<uint8_t> bytes = SmallPack();
    QVResourcePack out;
    out.strings[5] = L"kept";
    bytes.resize(bytes.size() - 1);
    // The parse fails on the last missing pixel byte, after the strings are readable, yet out must
    // keep only its earlier entry.
    EXPECT_FALSE(qvParseResourcePack(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.strings.size(), 1u);
    EXPECT_EQ(out.strings[5], L"kept");
}
