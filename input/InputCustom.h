// A player's spelling preferences as the engine sees them; this base accepts every spelling.
#pragma once

#include "input/RuleBits.h"

#include <cstdint>

// Kana methods use this base as it is: it learns nothing, allows everything and saves 0 bytes.
// Romaji methods use RomanCustom. A player's object is changed only by the thread that steps
// that player's automaton.
class InputCustom {
public:
    InputCustom() = default;
    InputCustom(const InputCustom&) = default;
    InputCustom& operator=(const InputCustom&) = default;
    virtual ~InputCustom() = default;

    // Records the spelling of an edge that the player has just typed.
    virtual void Learn(const RuleBits& rules) { (void)rules; }
    // Whether an edge with these rules fits the preferences.
    virtual bool IsAllowed(const RuleBits& rules) const {
        (void)rules;
        return true;
    }
    // The number of bytes that Save writes.
    virtual int GetSize() const { return 0; }
    // Writes the byte form into `buffer` (at least GetSize bytes) and sets `length` to the count.
    virtual void Save(std::uint8_t* buffer, int& length) const {
        (void)buffer;
        length = 0;
    }
    // Reads the byte form from `length` bytes at `buffer`; any length and any byte values are
    // accepted (short or damaged data never fails).
    virtual void Load(const std::uint8_t* buffer, int length) {
        (void)buffer;
        (void)length;
    }
};
