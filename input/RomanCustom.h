// A player's romaji spelling preferences: 19 options learnt from every accepted key.
#pragma once

#include "input/InputCustom.h"

#include <array>

// Option i (0 to 18) set means the player uses:
//  0 nn for ン where n would do     1 sh (shi)        2 ch (chi)        3 tsu       4 fu
//  5 ji                            6 x for small kana 7 xyi, xye       8 vye       9 qwa
// 10 kwa                          11 zy (zya)        12 fy (fya)       13 cy (cya) 14 ty (tya)
// 15 small kana typed by themselves                  16 xn for ン      17 c (ca)   18 jy (jya)
// Defaults: options 5, 6 and 14 set, all others clear. The byte form is 19 bytes, byte i = 1
// when option i is set; it travels in settings and player information.
class RomanCustom final : public InputCustom {
public:
    static constexpr int kOptionCount = 19;

    RomanCustom();
    RomanCustom(const RomanCustom&) = default;
    RomanCustom& operator=(const RomanCustom&) = default;

    void Learn(const RuleBits& rules) override;
    bool IsAllowed(const RuleBits& rules) const override;
    int GetSize() const override { return kOptionCount; }
    void Save(std::uint8_t* buffer, int& length) const override;
    // Length 0 changes nothing; otherwise each option that has a byte becomes (byte == 1), and
    // options beyond `length` keep their value.
    void Load(const std::uint8_t* buffer, int length) override;

private:
    std::array<bool, kOptionCount> options_;
};
