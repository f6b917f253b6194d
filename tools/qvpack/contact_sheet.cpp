/*
 * Builds one RGB image showing every picture of a resource pack at four times its size, each with
 * its id written below in a built-in 3x5 digit font. A first pass lays cells out on shelves to
 * find each position and the sheet's size; a second fills the grey ground, copies the enlarged
 * pixels and draws the labels. Both passes walk pack.pictures in the same order, so the n-th
 * placement belongs to the n-th picture.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kZoom = 4;
constexpr int kMargin = 12;
constexpr int kSheetWidth = 1600;
constexpr int kDigitScale = 2;
constexpr int kDigitWidth = 3;
constexpr int kDigitHeight = 5;
// 5 rows at scale 2 plus 4 spare rows: 14 pixels.
constexpr int kLabelHeight = kDigitHeight * kDigitScale + 4;
constexpr uint8_t kGround[3] = {128, 128, 128};
constexpr uint8_t kInk[3] = {24, 24, 24};

// 3 x 5 digits, one row per 3 bits, top row first.
constexpr uint8_t kDigits[10][kDigitHeight] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

struct Placement {
    int x = 0;
    int y = 0;
};

// Points outside the sheet are dropped.
void Put(RgbImage& sheet, int x, int y, const uint8_t* rgb) {
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height)
        return;
    std::copy(rgb, rgb + 3, sheet.rgb.begin() + ((size_t)y * sheet.width + x) * 3);
}

void DrawNumber(RgbImage& sheet, int x, int y, UINT value) {
    for (char c : std::to_string(value)) {
        const uint8_t* glyph = kDigits[c - '0'];
        for (int row = 0; row < kDigitHeight * kDigitScale; ++row) {
            for (int col = 0; col < kDigitWidth * kDigitScale; ++col) {
                // Bit 4 is the leftmost column; each digit takes 6x10 pixels and the next starts 8
                // pixels on, so id 16029 is 40 pixels wide.
                if (glyph[row / kDigitScale] & (4 >> (col / kDigitScale)))
                    Put(sheet, x + col, y + row, kInk);
            }
        }
        x += (kDigitWidth + 1) * kDigitScale;
    }
}

int LabelWidth(UINT id) {
    return (int)std::to_string(id).size() * (kDigitWidth + 1) * kDigitScale;
}

} // namespace

RgbImage DrawContactSheet(const QVResourcePack& pack) {
    // Shelf layout: left to right, a new shelf when the next cell would pass the sheet's width.
    std::vector<Placement> places;
    int x = kMargin, y = kMargin, shelfHeight = 0, width = kMargin;
    for (const auto& [id, picture] : pack.pictures) {
        // An 11-pixel picture gives 44 zoomed pixels against a 40-pixel five-digit label, so the
        // cell is 44 wide.
        int cellW = std::max(picture.width * kZoom, LabelWidth(id));
        int cellH = picture.height * kZoom + kLabelHeight;
        // The x > kMargin test places a shelf's first cell even when it alone is wider than the
        // sheet.
        if (x > kMargin && x + cellW + kMargin > kSheetWidth) {
            x = kMargin;
            y += shelfHeight + kMargin;
            shelfHeight = 0;
        }
        places.push_back({x, y});
        x += cellW + kMargin;
        // Width follows the furthest right edge, trailing margin included.
        width = std::max(width, x);
        shelfHeight = std::max(shelfHeight, cellH);
    }
    RgbImage sheet;
    sheet.width = width;
    sheet.height = y + shelfHeight + kMargin;
    sheet.rgb.resize((size_t)sheet.width * sheet.height * 3);
    for (size_t i = 0; i < sheet.rgb.size(); ++i)
        sheet.rgb[i] = kGround[i % 3];

    size_t n = 0;
    for (const auto& [id, picture] : pack.pictures) {
        const Placement& at = places[n++];
        for (int py = 0; py < picture.height * kZoom; ++py) {
            for (int px = 0; px < picture.width * kZoom; ++px) {
                // Each source pixel fills a 4x4 block.
                size_t src = ((size_t)(py / kZoom) * picture.width + px / kZoom) * 3;
                Put(sheet, at.x + px, at.y + py, &picture.rgb[src]);
            }
        }
        // The label starts 3 pixels under the picture and its 10 rows end inside the 14-pixel
        // label band.
        DrawNumber(sheet, at.x, at.y + picture.height * kZoom + 3, id);
    }
    return sheet;
}
