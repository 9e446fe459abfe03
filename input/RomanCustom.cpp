// Romaji spelling preferences: learning, the allowed-spelling test and the 19-byte form.
#include "input/RomanCustom.h"

namespace {

// Turns the rule flags of accepted keys into stored preferences and tests other flag sets against
// them. Learn runs through the table below and writes options_; IsAllowed only reads options_ and
// combines three separate verdicts on small kana, ン and the remaining spellings. Save and Load
// carry the same options as bytes, so a loaded set of preferences replaces what was learnt for the
// options it covers.
struct Assignment {
    int rule;
    int option;
    bool value;
    int secondOption; // -1 when the rule sets one option only
    bool secondValue;
};

// In the order Learn tests them; a later assignment wins over an earlier one.
constexpr Assignment kLearnOrder[] = {
    {0, 0, true, 16, false},    {1, 0, false, -1, false},   {2, 1, true, -1, false},
    {3, 1, false, -1, false},   {4, 2, true, -1, false},    {5, 2, false, -1, false},
    {26, 14, true, -1, false},  {27, 14, false, -1, false}, {28, 13, true, -1, false},
    {29, 13, false, -1, false}, {6, 3, true, -1, false},    {7, 3, false, -1, false},
    {8, 4, true, -1, false},    {9, 4, false, -1, false},   {10, 5, false, -1, false},
    {11, 5, true, -1, false},   {12, 6, false, -1, false},  {13, 6, true, -1, false},
    {14, 7, true, -1, false},   {15, 7, false, -1, false},  {16, 8, true, -1, false},
    {17, 8, false, -1, false},  {18, 9, true, -1, false},   {19, 9, false, -1, false},
    {20, 10, true, -1, false},  {21, 10, false, -1, false}, {22, 11, true, -1, false},
    {23, 11, false, -1, false}, {24, 12, true, -1, false},  {25, 12, false, -1, false},
    {31, 15, false, -1, false}, {30, 15, true, -1, false},  {32, 16, true, 0, false},
    {33, 16, false, -1, false}, {34, 17, true, -1, false},  {35, 17, false, -1, false},
    {36, 18, true, -1, false},  {37, 18, false, -1, false},
};

} // namespace

RomanCustom::RomanCustom() {
    // The array has no initializer of its own, so its values would be indeterminate without this
    // fill.
    options_.fill(false);
    options_[5] = true;
    options_[6] = true;
    options_[14] = true;
}

void RomanCustom::Learn(const RuleBits& rules) {
    if (rules.none()) {
        return;
    }
    // When opposing flags come together, the later table row decides: 10 clears option 5, then 11
    // sets it again, so {10, 11} leaves it set.
    for (const Assignment& a : kLearnOrder) {
        if (rules.test(a.rule)) {
            options_[a.option] = a.value;
            // Options 0 and 16 displace each other here: rule 0 sets 0 and clears 16, rule 32 sets
            // 16 and clears 0.
            if (a.secondOption >= 0) {
                options_[a.secondOption] = a.secondValue;
            }
        }
    }
}

bool RomanCustom::IsAllowed(const RuleBits& rules) const {
    const auto has = [&rules](int n) { return rules.test(n); };
    const auto& o = options_;

    bool small = true;
    if (has(31)) {
        small = !o[15];
    }
    // Tested after 31, so with both flags present this one decides.
    if (has(30)) {
        small = o[15];
    }
    bool ninput = true;
    if (has(0)) {
        ninput = o[0];
    }
    if (has(1)) {
        ninput = !o[0];
    }

    // Flags 0, 1, 30 and 31 are judged by `ninput` and `small` alone. A set with nothing else, or
    // an empty one, therefore starts as a match.
    RuleBits others = rules;
    others.reset(0).reset(1).reset(30).reset(31);
    bool match = others.none();

    // One fitting flag is enough in this group; a second flag that does not fit takes nothing
    // back.
    if ((has(2) && o[1]) || (has(3) && !o[1]) || (has(4) && o[2]) || (has(5) && !o[2]) || (has(6) && o[3]) ||
        (has(7) && !o[3]) || (has(8) && o[4]) || (has(9) && !o[4]) || (has(10) && !o[5]) ||
        (has(11) && o[5])) {
        match = true;
    }
    // Small kana: the prefix the player uses, then the y-forms of ィ and ェ.
    if ((has(12) && !o[6]) || (has(13) && o[6])) {
        if (has(14) && o[7]) {
            match = true;
        }
        if (!(has(15) && o[7])) {
            match = true;
        }
    }
    if ((has(16) && o[8]) || (has(17) && !o[8])) {
        match = true;
    }
    // With both flags present, both options must be clear; the looser one-flag test in the else
    // branch would accept a set that fits only one of them.
    if (has(19) && has(21)) {
        if (!o[9] && !o[10]) {
            match = true;
        }
    } else if ((has(18) && o[9]) || (has(19) && !o[9]) || (has(20) && o[10]) || (has(21) && !o[10])) {
        match = true;
    }
    if (has(22) && o[11]) {
        match = true;
    }
    if (has(23)) {
        // This assigns rather than adds, so it replaces a match found above: {8, 23, 36} with
        // option 4 set and option 18 clear gives false here.
        if (has(36)) {
            match = o[18];
        }
        if (has(37)) {
            match = !o[18];
        }
    }
    if ((has(24) && o[12]) || (has(25) && !o[12])) {
        match = true;
    }
    if (has(27) && has(29)) {
        if (!o[14] && !o[13]) {
            match = true;
        }
    } else {
        // Flags 26 and 28 also overwrite the result so far, and 28 comes after 26 and 27, so their
        // order matters.
        if (has(26)) {
            match = o[14];
        }
        if (has(27) && !o[14]) {
            match = true;
        }
        if (has(28)) {
            match = o[13];
        }
        if (has(29) && !o[13]) {
            match = true;
        }
    }
    if ((has(32) && o[16]) || (has(33) && !o[16]) || (has(34) && o[17])) {
        match = true;
    }

    // The k- and s-spellings that have a c twin: only the sh/s choice counts then.
    if (has(35) && !o[17]) {
        // `match` is left out of this answer. For {3, 35} with option 17 clear, option 1 clear
        // allows the spelling and option 1 set refuses it; without 2 or 3 the spelling passes.
        bool spelling = true;
        if (has(2)) {
            spelling = o[1];
        } else if (has(3)) {
            spelling = !o[1];
        }
        return small && ninput && spelling;
    }
    return small && ninput && match;
}

// The buffer must have room for 19 bytes; `length` is only written, not read as a capacity.
void RomanCustom::Save(std::uint8_t* buffer, int& length) const {
    for (int i = 0; i < kOptionCount; ++i) {
        buffer[i] = options_[i] ? 1 : 0;
    }
    length = kOptionCount;
}

void RomanCustom::Load(const std::uint8_t* buffer, int length) {
    if (length <= 0 || buffer == nullptr) {
        return;
    }
    // Bytes past the 19th are ignored, and a byte such as 2 clears its option just as 0 does.
    for (int i = 0; i < kOptionCount && i < length; ++i) {
        options_[i] = buffer[i] == 1;
    }
}
