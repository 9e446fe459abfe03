// NICOLA thumb-shift translation: every timing case on a clock that the test sets.
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodNICOLA.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Time stands still until the test moves it.
class FakeClock final : public platform::Clock {
public:
    std::uint32_t Now() override { return now; }
    // Sleeping moves the clock forward at once, so no test really waits.
    void Sleep(std::uint32_t ms) override { now += ms; }
    std::uint32_t now = 0;
};

constexpr KeyCode LT = 0x7B; // Muhenkan, the default left thumb key
constexpr KeyCode RT = 0x79; // Henkan, the default right thumb key
// Plain character codes. In the expected output a modifier is added to them: 0x100 for Shift,
// 0x200 for the left thumb and 0x400 for the right one, so A becomes 0x21E with the left thumb and
// B becomes 0x130 with Shift.
constexpr KeyCode A = 0x1E, S = 0x1F, D = 0x20, B = 0x30;
constexpr KeyCode kEnter = 0x1C, kEsc = 0x01, kLeftShift = 0x2A, kNumpad1 = 0x4F, kNumpadEnter = 0x9C;

// One key event together with the codes that this single Translate call must return. An empty list
// means that the key was held back or swallowed.
struct Step {
    std::uint32_t at; // milliseconds after the case's first event
    KeyCode key;
    bool press;
    std::vector<KeyCode> out;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    // These defaults let a row leave out the clock start and the thumb keys unless it is about
    // them.
    std::uint32_t start = 1000;
    int left = 123;
    int right = 121;
};

// A character is held back on its press, since a thumb key may still join it, and comes out on its
// release or when another key settles the matter. A thumb key pressed alone gives nothing, and it
// shifts one character: while it stays down, later characters come out plain. Enter, Escape, the
// keypad and shifted keys come out on their press, overtaking a held character. A repeated press
// releases the one before it, so four presses and one release give four codes.
TEST(NicolaTranslation, Timing) {
    // The pairing window excludes its end: a thumb 199 ms after A makes 0x21E, at 200 ms A leaves
    // alone. When a second character follows, the thumb joins the nearer one. With A at 0, the
    // thumb at 100 and S at 130, the gaps are 100 and 30, so A comes out plain and S becomes
    // 0x21F. With the thumb at 30 the gaps are 30 and 100, and A becomes 0x21E. If both thumb
    // settings name the same key, the left one wins. A default thumb key that is no longer chosen
    // acts as a character.
    const Case cases[] = {
        {"character alone", {{0, A, true, {}}, {80, A, false, {A}}}},
        {"character then thumb in the window",
         {{0, A, true, {}}, {150, LT, true, {}}, {170, A, false, {0x21E}}, {190, LT, false, {}}}},
        {"character then thumb too late", {{0, A, true, {}}, {250, LT, true, {A}}, {300, LT, false, {}}}},
        {"window edge 199", {{0, A, true, {}}, {199, LT, true, {}}, {210, A, false, {0x21E}}}},
        {"window edge 200", {{0, A, true, {}}, {200, LT, true, {A}}, {210, A, false, {}}}},
        {"thumb then character",
         {{0, RT, true, {}}, {100, A, true, {}}, {150, RT, false, {0x41E}}, {160, A, false, {}}}},
        {"thumb then character too late",
         {{0, RT, true, {}}, {300, A, true, {}}, {320, A, false, {A}}, {330, RT, false, {}}}},
        {"thumb nearer the next character",
         {{0, A, true, {}}, {100, LT, true, {}}, {130, S, true, {A}}, {140, A, false, {0x21F}}}},
        {"thumb nearer the first character",
         {{0, A, true, {}}, {30, LT, true, {}}, {130, S, true, {0x21E}}, {150, S, false, {S}}}},
        {"third key long after the thumb",
         {{0, A, true, {}}, {100, LT, true, {}}, {300, S, true, {0x21E}}, {310, S, false, {S}}}},
        {"thumb held over later keys",
         {{0, LT, true, {}},
          {50, A, true, {}},
          {70, A, false, {0x21E}},
          {100, S, true, {}},
          {120, S, false, {S}},
          {150, D, true, {}},
          {170, D, false, {D}},
          {200, LT, false, {}}}},
        {"thumb held, next key pressed before release",
         {{0, LT, true, {}},
          {50, A, true, {}},
          {100, S, true, {0x21E}},
          {120, A, false, {}},
          {130, S, false, {S}}}},
        {"thumb alone", {{0, LT, true, {}}, {50, LT, false, {}}, {500, RT, true, {}}, {900, RT, false, {}}}},
        {"second thumb replaces the first",
         {{0, LT, true, {}}, {50, RT, true, {}}, {60, A, true, {}}, {70, A, false, {0x41E}}}},
        {"thumb press ends a chord",
         {{0, A, true, {}},
          {20, LT, true, {}},
          {40, RT, true, {0x21E}},
          {60, S, true, {}},
          {80, S, false, {0x41F}}}},
        {"thumb release ends a chord",
         {{0, LT, true, {}}, {20, A, true, {}}, {40, LT, false, {0x21E}}, {60, A, false, {}}}},
        {"repeated presses",
         {{0, A, true, {}}, {30, A, true, {A}}, {60, A, true, {A}}, {90, A, true, {A}}, {95, A, false, {A}}}},
        {"another character pressed",
         {{0, A, true, {}}, {50, S, true, {A}}, {60, A, false, {}}, {70, S, false, {S}}}},
        {"Enter passes a pending character",
         {{0, A, true, {}}, {10, kEnter, true, {kEnter}}, {15, kEnter, false, {}}, {20, A, false, {A}}}},
        {"Escape passes too", {{0, kEsc, true, {kEsc}}, {10, kEsc, false, {}}}},
        {"Shift passes a pending character",
         {{0, A, true, {}},
          {5, kLeftShift, true, {}},
          {10, B, true, {0x130}},
          {15, kLeftShift, false, {}},
          {20, A, false, {A}}}},
        {"Shift with a thumb key",
         {{0, kLeftShift, true, {}},
          {5, LT, true, {0x17B}},
          {10, kLeftShift, false, {}},
          {20, LT, false, {}}}},
        {"keypad at once",
         {{0, kNumpad1, true, {0x02}}, {10, kNumpad1, false, {}}, {20, kNumpadEnter, true, {kEnter}}}},
        {"keypad release ends a chord",
         {{0, A, true, {}},
          {10, LT, true, {}},
          {20, kNumpad1, true, {0x02}},
          {30, kNumpad1, false, {0x21E}}}},
        {"both thumbs on one key",
         {{0, A, true, {}}, {50, LT, true, {}}, {60, A, false, {0x21E}}},
         1000,
         123,
         123},
        {"right thumb set to the left one's key",
         {{0, RT, true, {}}, {10, A, true, {}}, {20, A, false, {0x21E}}},
         1000,
         121,
         121},
        {"chosen thumb keys",
         {{0, 0x39, true, {}},
          {10, A, true, {}},
          {20, A, false, {0x41E}},
          {30, LT, true, {}},
          {40, LT, false, {LT}}},
         1000,
         0x3A,
         0x39},
        {"clock wraps within a chord",
         {{0, A, true, {}}, {150, LT, true, {}}, {160, A, false, {0x21E}}},
         0xFFFFFFA0u},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        // A new translator for each case keeps keys that an earlier case left pending out of this
        // one.
        InputMethodNICOLA method(clock);
        InputMethodCustomNICOLA settings;
        settings.SetLeftThumbKey(c.left);
        settings.SetRightThumbKey(c.right);
        int index = 0;
        for (const Step& s : c.steps) {
            // The sum may wrap, and the last case depends on it. From 0xFFFFFFA0, which is 96
            // below the wrap, 150 ms later reads 54, yet the unsigned difference is still 150 and
            // lies inside the window.
            clock.now = c.start + s.at;
            // The record's own time stamp is deliberately far off: only the clock counts.
            const KeyEvent in{s.key, s.press ? 0x80u : 0u, 7, static_cast<std::uint32_t>(index), 0x1234};
            const std::vector<KeyEvent> out = method.Translate(&settings, in);
            std::vector<KeyCode> keys;
            for (const KeyEvent& e : out) {
                keys.push_back(e.key);
                // The outputs take everything but the key from the event that triggered them, not
                // from the press that was held back. A character that comes out on a release
                // therefore carries the release's data, 0.
                EXPECT_EQ(e.data, in.data) << c.name;
                EXPECT_EQ(e.timeStamp, in.timeStamp) << c.name;
                EXPECT_EQ(e.sequence, in.sequence) << c.name;
                EXPECT_EQ(e.appData, in.appData) << c.name;
            }
            EXPECT_EQ(keys, s.out) << c.name << ", step " << index;
            ++index;
        }
    }
}

TEST(NicolaTranslation, SettingsAreReadAtEveryCall) {
    FakeClock clock;
    InputMethodNICOLA method(clock);
    InputMethodCustomNICOLA settings;
    method.Translate(&settings, KeyEvent{0x39, 0x80});
    method.Translate(&settings, KeyEvent{0x39, 0x00}); // space is a character: comes out plain
    settings.SetRightThumbKey(0x39);
    // The same key that was a character two calls ago is now a thumb key, on the same translator
    // and without a reset. The clock has not moved, so the A that follows falls inside the window
    // and becomes 0x41E.
    EXPECT_TRUE(method.Translate(&settings, KeyEvent{0x39, 0x80}).empty());
    EXPECT_TRUE(method.Translate(&settings, KeyEvent{A, 0x80}).empty());
    const std::vector<KeyEvent> out = method.Translate(&settings, KeyEvent{A, 0x00});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, 0x41E);
    // Settings of another kind, or none, mean the default thumb keys.
    const InputMethodCustom base;
    EXPECT_TRUE(method.Translate(&base, KeyEvent{RT, 0x80}).empty());
    // The empty result shows that RT was taken as a thumb key: a held character would have been
    // pushed out by this press.
    EXPECT_TRUE(method.Translate(nullptr, KeyEvent{A, 0x80}).empty());
    ASSERT_EQ(method.Translate(nullptr, KeyEvent{A, 0x00}).size(), 1u);
}

TEST(NicolaTranslation, ResetDropsHeldShiftAndPendingKeys) {
    FakeClock clock;
    InputMethodNICOLA method(clock);
    InputMethodCustomNICOLA settings;
    method.Translate(&settings, KeyEvent{kLeftShift, 0x80});
    method.Translate(&settings, KeyEvent{A, 0x80});
    // Without the reset, the Shift would still count as held and the S below would come out on its
    // press as 0x11F.
    method.ResetKeyState(); // the window lost the focus: the Shift and A releases never came
    // A lone thumb press is left pending for the second reset to drop; had it survived, S would
    // become 0x21F.
    method.Translate(&settings, KeyEvent{LT, 0x80});
    method.ResetKeyState();
    // Nothing is pending and no Shift is held any more.
    EXPECT_TRUE(method.Translate(&settings, KeyEvent{S, 0x80}).empty());
    const std::vector<KeyEvent> out = method.Translate(&settings, KeyEvent{S, 0x00});
    ASSERT_EQ(out.size(), 1u);
    // The unmodified code rules out both leftovers at once, the Shift as well as the thumb.
    EXPECT_EQ(out[0].key, S);
}

} // namespace
