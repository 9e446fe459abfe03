// The device-independent bitmap header and palette layout that images and the BMP reader share.
#pragma once

#include <cstdint>

// The 40-byte bitmap information header, field for field as BMP files store it (little-endian
// on disk; held here in host order).
struct BitmapInfoHeader {
    uint32_t biSize = 0;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 0;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// One palette entry: blue, green, red, reserved.
struct RgbQuad {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
};

// A header followed by room for the largest palette, 256 entries.
struct BitmapInfo {
    static constexpr int kMaxPalette = 256;
    BitmapInfoHeader bmiHeader;
    RgbQuad bmiColors[kMaxPalette];
};

// The one compression an image holds: none.
inline constexpr uint32_t kBiRgb = 0;
