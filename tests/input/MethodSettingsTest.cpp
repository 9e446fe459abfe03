// Method settings: byte forms, descriptions and the dialogs reached through the engine's hook.
#include "input/InputMethodCustomDvorak.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodCustomQwerty.h"
#include "input/InputMethodDialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Returns the bytes that Save writes. The 0xEE filling makes bytes that were counted but not
// written stand out, and the length starts at -1 so that a Save that never sets it fails the size
// check. A negative length then gives an empty vector instead of a reversed range.
std::vector<std::uint8_t> Saved(const InputMethodCustom& settings) {
    std::uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    int length = -1;
    settings.Save(buffer, length);
    EXPECT_EQ(length, settings.GetSize());
    return std::vector<std::uint8_t>(buffer, buffer + (length < 0 ? 0 : length));
}

TEST(MethodSettings, LanguageByteForm) {
    struct Case {
        const char* name;
        int before;
        std::vector<std::uint8_t> bytes;
        int after;
    };
    // Just the first byte counts. No bytes at all reset the language to 0, 0x00 and 0x01 set it,
    // and any other tested value leaves it alone. 0x81 shows that the whole byte is compared, not
    // its lowest bit: starting from 0, the language stays 0.
    const Case cases[] = {
        {"empty", 1, {}, 0},
        {"zero", 1, {0x00}, 0},
        {"one", 0, {0x01}, 1},
        {"two keeps", 1, {0x02}, 1},
        {"two keeps zero", 0, {0x02}, 0},
        {"negative keeps", 1, {0xFF}, 1},
        {"0x81 keeps", 0, {0x81}, 0},
        {"surplus ignored", 1, {0x00, 0x01}, 0},
        {"surplus ignored too", 0, {0x01, 0x00, 0x00}, 1},
    };
    for (const Case& c : cases) {
        InputMethodCustomQwerty qwerty;
        InputMethodCustomDvorak dvorak;
        // Both classes inherit this byte form from the Roman base; the casts give the list a
        // single pointer type.
        for (InputMethodCustomRoman* settings :
             {static_cast<InputMethodCustomRoman*>(&qwerty), static_cast<InputMethodCustomRoman*>(&dvorak)}) {
            // A known starting value is needed to tell a byte that is ignored from one that sets
            // the language.
            settings->SetLanguage(c.before);
            settings->Load(c.bytes.data(), static_cast<int>(c.bytes.size()));
            EXPECT_EQ(settings->GetLanguage(), c.after) << c.name;
        }
    }
    InputMethodCustomQwerty qwerty;
    EXPECT_EQ(qwerty.GetLanguage(), 0);
    EXPECT_EQ(qwerty.GetSize(), 1);
    EXPECT_EQ(Saved(qwerty), std::vector<std::uint8_t>{0x00});
    qwerty.SetLanguage(1);
    EXPECT_EQ(Saved(qwerty), std::vector<std::uint8_t>{0x01});
    InputMethodCustomQwerty fresh;
    const std::uint8_t one = 0x01;
    fresh.Load(&one, 1);
    EXPECT_EQ(fresh.GetLanguage(), 1);
    // A null pointer with a negative length counts as empty data, so the language falls from 1
    // back to 0 and nothing is read.
    fresh.Load(nullptr, -5);
    EXPECT_EQ(fresh.GetLanguage(), 0);
}

TEST(MethodSettings, ThumbKeysByteForm) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int left;
        int right;
    };
    // Fewer than two bytes bring back both defaults, 123 and 121, even when one byte is present.
    // With two or more, the first is the left key and the second the right one. Bytes are read as
    // unsigned, so 0xF0 becomes 240, and zero is stored like any other value.
    const Case cases[] = {
        {"empty", {}, 123, 121},
        {"one byte", {0x10}, 123, 121},
        {"two bytes", {0xF0, 0x70}, 240, 112},
        {"surplus ignored", {0x39, 0x7B, 0x01}, 57, 123},
        {"zeros", {0x00, 0x00}, 0, 0},
    };
    for (const Case& c : cases) {
        InputMethodCustomNICOLA settings;
        // Neither 1 nor 2 is a default, so a Load that left the keys untouched would show up in
        // the short cases.
        settings.SetLeftThumbKey(1);
        settings.SetRightThumbKey(2);
        settings.Load(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(settings.GetLeftThumbKey(), c.left) << c.name;
        EXPECT_EQ(settings.GetRightThumbKey(), c.right) << c.name;
    }
    InputMethodCustomNICOLA settings;
    EXPECT_EQ(settings.GetSize(), 2);
    // The left key is written first: 123 is 0x7B and 121 is 0x79.
    EXPECT_EQ(Saved(settings), (std::vector<std::uint8_t>{0x7B, 0x79}));
    settings.SetLeftThumbKey(0x139); // only the low 8 bits travel
    EXPECT_EQ(settings.GetLeftThumbKey(), 0x139);
    EXPECT_EQ(Saved(settings), (std::vector<std::uint8_t>{0x39, 0x79}));
}

TEST(MethodSettings, Descriptions) {
    InputMethodCustomDvorak dvorak;
    EXPECT_EQ(dvorak.GetDescription(), u"言語[日本語]");
    dvorak.SetLanguage(1);
    EXPECT_EQ(dvorak.GetDescription(), u"言語[英語]");
    // SetLanguage takes the value unchecked; a language that is neither 0 nor 1 has an empty
    // description.
    dvorak.SetLanguage(7);
    EXPECT_EQ(dvorak.GetDescription(), u"");
    InputMethodCustomNICOLA nicola;
    EXPECT_EQ(nicola.GetDescription(), u"左親指シフト[123]右親指シフト[121]");
    nicola.SetLeftThumbKey(0x39);
    // Key codes appear in decimal, so 0x39 reads 57.
    EXPECT_EQ(nicola.GetDescription(), u"左親指シフト[57]右親指シフト[121]");
    const InputMethodCustom base;
    EXPECT_EQ(base.GetDescription(), u"");
    EXPECT_FALSE(base.HasConfig());
    EXPECT_EQ(base.GetSize(), 0);
    std::uint8_t buffer[2] = {9, 9};
    // The nonzero start shows that the base class really sets the length to 0, while the buffer
    // must stay untouched.
    int length = 4;
    base.Save(buffer, length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(buffer[0], 9);
}

// Answers the dialogs as a user would, and records what they were shown.
class ScriptedDialogs final : public InputMethodDialogs {
public:
    // The argument carries the current value in and the choice out, so it is recorded before it
    // can be overwritten. On cancel it is left as it came.
    int RunLanguageDialog(int& language) override {
        shownLanguage = language;
        if (result == kOk) {
            language = chosenLanguage;
        }
        return result;
    }
    int RunThumbKeyDialog(int& left, int& right) override {
        shownLeft = left;
        shownRight = right;
        if (result == kOk) {
            left = chosenLeft;
            right = chosenRight;
        }
        return result;
    }
    int result = kOk;
    int chosenLanguage = 0;
    int chosenLeft = 0;
    int chosenRight = 0;
    // The value -1 stands for a dialog that has not been opened; the tests compare these fields
    // with the settings held before the call.
    int shownLanguage = -1;
    int shownLeft = -1;
    int shownRight = -1;
};

class DialogHookTest : public ::testing::Test {
protected:
    void SetUp() override { InputMethodDialogs::Install(&dialogs); }
    // The hook points at a member of this fixture, so it must be cleared before the fixture is
    // destroyed, or later tests would reach a dead object.
    void TearDown() override { InputMethodDialogs::Install(nullptr); }
    ScriptedDialogs dialogs;
};

TEST_F(DialogHookTest, LanguageTakenBackOnOkOnly) {
    struct Case {
        int before;
        int result;
        int chosen;
        int after;
    };
    // In the cancel rows the prepared choice differs from the current language, so taking it by
    // mistake would be noticed.
    const Case cases[] = {
        {0, InputMethodDialogs::kOk, 1, 1},     {1, InputMethodDialogs::kOk, 0, 0},
        {0, InputMethodDialogs::kCancel, 1, 0}, {1, InputMethodDialogs::kCancel, 0, 1},
        {0, InputMethodDialogs::kOk, 5, 0}, // any index but 1 means Japanese
    };
    for (const Case& c : cases) {
        InputMethodCustomQwerty settings;
        settings.SetLanguage(c.before);
        dialogs.result = c.result;
        dialogs.chosenLanguage = c.chosen;
        settings.ShowConfigDialog();
        EXPECT_EQ(dialogs.shownLanguage, c.before);
        EXPECT_EQ(settings.GetLanguage(), c.after);
    }
}

TEST_F(DialogHookTest, ThumbKeysTakenBackOnOkOnly) {
    InputMethodCustomNICOLA settings;
    // The same choice is first cancelled and then confirmed on one settings object. The cancelled
    // round must leave 123 and 121, and the second round shows that it did not block a later
    // change.
    dialogs.result = InputMethodDialogs::kCancel;
    dialogs.chosenLeft = 28;
    dialogs.chosenRight = 57;
    settings.ShowConfigDialog();
    EXPECT_EQ(dialogs.shownLeft, 123);
    EXPECT_EQ(dialogs.shownRight, 121);
    EXPECT_EQ(settings.GetLeftThumbKey(), 123);
    EXPECT_EQ(settings.GetRightThumbKey(), 121);
    dialogs.result = InputMethodDialogs::kOk;
    settings.ShowConfigDialog();
    EXPECT_EQ(settings.GetLeftThumbKey(), 28);
    EXPECT_EQ(settings.GetRightThumbKey(), 57);
}

TEST(MethodSettings, NoDialogsInstalledChangesNothing) {
    // The hook is cleared explicitly so that the result does not depend on which tests ran before.
    InputMethodDialogs::Install(nullptr);
    InputMethodCustomQwerty qwerty;
    qwerty.SetLanguage(1);
    qwerty.ShowConfigDialog();
    EXPECT_EQ(qwerty.GetLanguage(), 1);
    InputMethodCustomNICOLA nicola;
    nicola.ShowConfigDialog();
    EXPECT_EQ(nicola.GetLeftThumbKey(), 123);
    InputMethodCustom base;
    // The base class has no settings to show; the call just has to return.
    base.ShowConfigDialog();
}

} // namespace
