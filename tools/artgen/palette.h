#pragma once

// The one look every picture shares: light rows with a deep slate-teal selection band, a dark
// header strip, and teal as the colour of "selected" wherever a plate or frame is highlighted.

#include "qvplatform/types.h"

namespace palette {

// Rows: light ground, deep selection band, each with a faint line that parts it from the next.
constexpr COLORREF kRowTop = RGB(242, 243, 247);
constexpr COLORREF kRowBottom = RGB(224, 226, 233);
constexpr COLORREF kRowSeam = RGB(204, 207, 217);
constexpr COLORREF kSelTop = RGB(76, 102, 114);
constexpr COLORREF kSelBottom = RGB(52, 74, 87);
constexpr COLORREF kSelSeam = RGB(38, 56, 66);
constexpr COLORREF kBorderLight = RGB(96, 100, 114);
constexpr COLORREF kBorderDark = RGB(44, 47, 56);

// Header column.
constexpr COLORREF kHeaderTop = RGB(58, 63, 76);
constexpr COLORREF kHeaderBottom = RGB(44, 48, 59);
constexpr COLORREF kHeaderSeam = RGB(26, 28, 35);
constexpr COLORREF kHeaderText = RGB(228, 231, 238);
constexpr COLORREF kHeaderDim = RGB(140, 147, 163);

// Highlight plates and frames of selected pictures.
constexpr COLORREF kPlate = RGB(182, 224, 236);
constexpr COLORREF kPlateEdge = RGB(36, 118, 146);

// Outline of selected shapes.
constexpr COLORREF kInk = RGB(30, 32, 42);

// Hues of the rows that carry keys or blocks (also the accents of their captions).
constexpr COLORREF kHead = RGB(226, 146, 42);
constexpr COLORREF kEyes = RGB(30, 156, 172);
constexpr COLORREF kShoulder = RGB(98, 162, 62);
constexpr COLORREF kCamera = RGB(146, 96, 206);
constexpr COLORREF kWave = RGB(124, 112, 172);
constexpr COLORREF kViseme = RGB(204, 92, 106);
constexpr COLORREF kExpression = RGB(232, 186, 64);
constexpr COLORREF kMotion = RGB(70, 96, 160);
constexpr COLORREF kComic = RGB(210, 104, 78);
constexpr COLORREF kComicEx = RGB(150, 92, 180);

} // namespace palette
