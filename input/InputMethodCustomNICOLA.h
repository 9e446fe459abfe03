// The settings of NICOLA thumb-shift input: the left and right thumb keys, two bytes on the wire.
#pragma once

#include "input/InputMethodCustom.h"

class InputMethodCustomNICOLA final : public InputMethodCustom {
public:
    // Muhenkan and Henkan, the keys left and right of the space bar on a Japanese keyboard.
    static constexpr int kDefaultLeft = 123;
    static constexpr int kDefaultRight = 121;

    bool HasConfig() const override { return true; }
    // The thumb-key dialog; after OK both keys take the dialog's codes.
    void ShowConfigDialog() override;
    int GetSize() const override { return 2; }
    // Two bytes: the low 8 bits of the left key, then of the right key.
    void Save(std::uint8_t* buffer, int& length) const override;
    // Shorter than 2 bytes: both keys return to 123 and 121. Otherwise the first byte is the left
    // key and the second the right key (0 to 255); further bytes are ignored.
    void Load(const std::uint8_t* buffer, int length) override;
    // 左親指シフト[left]右親指シフト[right], the codes in decimal.
    std::u16string GetDescription() const override;

    int GetLeftThumbKey() const { return left_; }
    int GetRightThumbKey() const { return right_; }
    // The setters store the value as given; the byte form keeps its low 8 bits.
    void SetLeftThumbKey(int key) { left_ = key; }
    void SetRightThumbKey(int key) { right_ = key; }

private:
    int left_ = kDefaultLeft;
    int right_ = kDefaultRight;
};
