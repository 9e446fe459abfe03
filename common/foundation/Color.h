// An RGB colour value.
#pragma once

#include <cstdint>

class Color {
public:
    Color() = default;
    // Each component is held within 0 to 255 (below 0 gives 0, above 255 gives 255).
    Color(int red, int green, int blue) : red_(Clamp(red)), green_(Clamp(green)), blue_(Clamp(blue)) {}
    virtual ~Color() = default;
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    uint8_t GetRed() const { return red_; }
    uint8_t GetGreen() const { return green_; }
    uint8_t GetBlue() const { return blue_; }

    // The 32-bit platform colour value: red + green * 256 + blue * 65536.
    uint32_t ToColorRef() const { return red_ | (green_ << 8) | (blue_ << 16); }
    static Color FromColorRef(uint32_t value) {
        return Color(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    }

    bool operator==(const Color& other) const {
        return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
    }

private:
    static uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

    uint8_t red_ = 0;
    uint8_t green_ = 0;
    uint8_t blue_ = 0;
};
