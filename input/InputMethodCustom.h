// An input method's settings; this base is the method without settings (50-on and JIS kana).
#pragma once

#include <cstdint>
#include <string>

// Per-player object made by the method and owned by its caller. The byte form travels in the
// game's settings and in player information, so every kind's layout is a wire format; Load
// accepts any length and any byte values and never fails.
class InputMethodCustom {
public:
    InputMethodCustom() = default;
    InputMethodCustom(const InputMethodCustom&) = default;
    InputMethodCustom& operator=(const InputMethodCustom&) = default;
    virtual ~InputMethodCustom() = default;

    // Whether the method has settings to show.
    virtual bool HasConfig() const { return false; }
    // Shows the method's settings dialog modally (on the user-interface thread) and takes over
    // what the player confirmed; nothing changes when the player cancels.
    virtual void ShowConfigDialog() {}
    // The number of bytes that Save writes.
    virtual int GetSize() const { return 0; }
    // Writes the byte form into `buffer` (at least GetSize bytes); `length` gets the count.
    virtual void Save(std::uint8_t* buffer, int& length) const {
        (void)buffer;
        length = 0;
    }
    // Reads the byte form from `length` bytes at `buffer`.
    virtual void Load(const std::uint8_t* buffer, int length) {
        (void)buffer;
        (void)length;
    }
    // A one-line summary of the settings, for display and logs.
    virtual std::u16string GetDescription() const { return std::u16string(); }
};
