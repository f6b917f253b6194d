#pragma once

// Resource packs: the strings and pictures of one module, by numeric id.
//
// Layout (integers little-endian, 32-bit unsigned unless marked):
//   0   magic "QVRP"
//   4   version (16-bit) = 1
//   6   flags (16-bit) = 0
//   8   string count S
//   12  picture count P
//   16  S string entries: id, offset, length in bytes
//       P picture entries: id, offset, width, height
//       data: strings as UTF-8 without a terminator; pictures as width * height pixels of three
//       bytes (red, green, blue), rows top to bottom, no padding.
// Offsets count from the start of the pack. Each table lists its ids in strictly ascending order
// (no duplicates); every string and picture lies after the tables and inside the pack, no two
// overlap, and a picture is 1 to QV_RESPACK_MAX_SIDE pixels on each side. Text that is not valid
// UTF-8 reads with U+FFFD in place of the bad bytes.

#include "cstring.h"
#include "types.h"

#include <cstdint>
#include <map>
#include <vector>

constexpr uint16_t QV_RESPACK_VERSION = 1;
constexpr int QV_RESPACK_MAX_SIDE = 16384;

struct QVResourcePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3 bytes
};

struct QVResourcePack {
    std::map<UINT, CString> strings;
    std::map<UINT, QVResourcePicture> pictures;
};

// Reads a pack; false, with out unchanged, for anything that breaks the layout above.
QVP_API bool qvParseResourcePack(const uint8_t* data, size_t size, QVResourcePack& out);
// Writes a pack; empty when a picture's size or pixel count is out of bounds or the pack would
// not fit the 32-bit offsets.
QVP_API std::vector<uint8_t> qvWriteResourcePack(const QVResourcePack& pack);
