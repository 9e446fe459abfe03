// Test helpers: typed text to key codes on each keyboard, typing a word, version and cleanup guards.
#pragma once

#include "common/version/PellumConst.h"
#include "input/InputAutomaton.h"
#include "input/InputCustom.h"
#include "input/InputMethodCustom.h"
#include "input/KeyCode.h"
#include "input/KeyboardLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace typing {

// The letter keys written out from the keyboard charts (a to z).
inline const KeyCode kQwertyLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
inline const KeyCode kDvorakLetters[26] = {0x1E, 0x31, 0x17, 0x23, 0x20, 0x15, 0x16, 0x24, 0x22,
                                           0x2E, 0x2F, 0x19, 0x32, 0x26, 0x1F, 0x13, 0x2D, 0x18,
                                           0x27, 0x25, 0x21, 0x34, 0x33, 0x30, 0x14, 0x35};

enum class Layout { Qwerty, Dvorak };

// Letters, capitals (with Shift), digits, the space and the minus sign of `typed` as key codes.
inline std::vector<KeyCode> Keys(Layout layout, std::u16string_view typed) {
    const KeyCode* letters = layout == Layout::Qwerty ? kQwertyLetters : kDvorakLetters;
    std::vector<KeyCode> keys;
    for (char16_t c : typed) {
        if (c >= u'a' && c <= u'z') {
            keys.push_back(letters[c - u'a']);
        } else if (c >= u'A' && c <= u'Z') {
            keys.push_back(letters[c - u'A'] | kKeyShift);
        } else if (c >= u'1' && c <= u'9') {
            keys.push_back(0x02 + (c - u'1'));
        } else if (c == u'0') {
            keys.push_back(0x0B);
        } else if (c == u' ') {
            keys.push_back(0x39);
        } else if (c == u'-') {
            keys.push_back(layout == Layout::Qwerty ? 0x0C : 0x92);
        } else {
            ADD_FAILURE() << "no key for character " << static_cast<int>(c);
        }
    }
    return keys;
}

// Counts and keeps every Learn call.
class RecordingCustom final : public InputCustom {
public:
    void Learn(const RuleBits& rules) override { learnt.push_back(rules); }
    std::vector<RuleBits> learnt;
};

struct Typed {
    bool allAccepted = true;     // every key had an edge
    bool complete = false;       // the node reached at the end is final
    int refusedAt = -1;          // index of the first refused key
    std::vector<RuleBits> rules; // the rules of each edge walked
    InputAutomaton* node = nullptr;
};

// Types `keys` from `start`, stopping at the first refused key.
inline Typed Type(InputAutomaton* start, const std::vector<KeyCode>& keys) {
    Typed result;
    RecordingCustom listener;
    InputAutomaton* node = start;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool accepted = false;
        InputAutomaton* next = node->Input(keys[i], accepted, listener);
        if (!accepted) {
            result.allAccepted = false;
            result.refusedAt = static_cast<int>(i);
            break;
        }
        node = next;
    }
    result.rules = listener.learnt;
    result.node = node;
    result.complete = result.allAccepted && node->IsFinal();
    return result;
}

inline bool Accepts(InputAutomaton* start, const std::vector<KeyCode>& keys) {
    return Type(start, keys).complete;
}

inline RuleBits Rules(std::initializer_list<int> numbers) {
    RuleBits bits;
    for (int n : numbers) {
        bits.set(n);
    }
    return bits;
}

// Sets the process-wide effective version for one test and restores the current one after it.
class VersionGuard {
public:
    explicit VersionGuard(int version) {
        PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(version);
    }
    ~VersionGuard() { PellumConst::GetInstance()->GetVersion().SetEffectiveVersion(203); }
    VersionGuard(const VersionGuard&) = delete;
    VersionGuard& operator=(const VersionGuard&) = delete;
};

// Frees every automaton node when a test ends, whatever it built.
class NodesFixture : public ::testing::Test {
protected:
    void TearDown() override { InputAutomaton::DeleteAll(); }
};

// Romaji settings as the builders read them.
class LanguageSettings final : public InputMethodCustom, public KeyboardLanguage {
public:
    explicit LanguageSettings(int language) : language_(language) {}
    int GetLanguage() const override { return language_; }

private:
    int language_;
};

} // namespace typing
