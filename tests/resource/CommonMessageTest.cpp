// The message library: texts in both languages, the fallback, cutting to the buffer.
#include "resource/Resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets the language variables for one test and puts the old ones back after it.
class LanguageEnv {
public:
    // All four variables are cleared before LANG is set, so the settings of the machine running
    // the tests cannot decide the language.
    explicit LanguageEnv(const char* lang) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive the changes
            // below. No value means the variable was not set, which differs from set but empty.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    // Also undoes what a test set itself after construction, as long as the variable is in kNames.
    ~LanguageEnv() {
        for (auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The result becomes a string before the local buffer goes away.
std::u16string Lookup(unsigned int number) {
    char16_t buffer[1024];
    return GetCommonMessageW(number, buffer, 1024);
}

struct Case {
    unsigned int number;
    const char16_t* japanese;
    const char16_t* english;
};

// Texts are compared exactly, including the double spaces at the end of some English ones.
const Case kCases[] = {
    {101, u"設定の書き込みに失敗しました。", u"Failed to write configuration."},
    {103, u"ログファイルが指定されていません。", u"Log file error."},
    {116, u"ファイルの読み込みに失敗しました。", u"Failed to load.  "},
    {117, u"Direct3D が初期化できません。", u"Failed to init Direct3D.  "},
    {120, u"ファイルのロードに失敗しました。", u"Failed to load.  "},
    {139, u"ファイル名には次の文字は使えません。", u"A file name can't not contain following characters."},
    {140, u" が存在しません。", u" is not exist."},
    {144, u"セッションを作成できません。ネットワーク設定を確認してください。",
     u"Failed to create session.  Confirm network settings.  "},
    {146, u"ゲームに参加できません。すでにゲームが始まっているか\uFF0C人数が多すぎる可能性があります。",
     u"Failed to join session.  "},
    {151, u"認証に失敗しました。", u"Authorization failed."},
    {160, u"2 値化", u"Monochrome"},
    {170, u"トリミング", u"Trimming"},
};

// Each inner block ends one environment before the next begins. Both run in one process, so the
// language must be looked up anew on each call.
TEST(CommonMessage, TextsInBothLanguages) {
    for (const Case& c : kCases) {
        {
            LanguageEnv env("ja_JP.UTF-8");
            EXPECT_EQ(Lookup(c.number), c.japanese) << c.number;
        }
        {
            LanguageEnv env("en_US.UTF-8");
            EXPECT_EQ(Lookup(c.number), c.english) << c.number;
        }
    }
}

TEST(CommonMessage, EveryNumberFrom101To170HasATextInBothLanguages) {
    for (const char* lang : {"ja_JP.UTF-8", "C"}) {
        LanguageEnv env(lang);
        for (unsigned int n = 101; n <= 170; ++n) {
            EXPECT_NE(Lookup(n), u"Can't find message.") << n << " " << lang;
        }
    }
}

// 100 and 171 lie just outside the known range. The fallback comes back through the returned
// pointer alone, in either language, so a caller must use that pointer and not its buffer.
TEST(CommonMessage, UnknownNumbersGiveTheFallbackNotTheBuffer) {
    for (const char* lang : {"ja_JP.UTF-8", "en_GB.UTF-8"}) {
        LanguageEnv env(lang);
        for (unsigned int n : {0u, 100u, 171u, 0xFFFFFFFFu}) {
            char16_t buffer[16] = u"untouched";
            const char16_t* text = GetCommonMessageW(n, buffer, 16);
            EXPECT_NE(text, buffer);
            EXPECT_EQ(std::u16string(text), u"Can't find message.");
            EXPECT_EQ(std::u16string(buffer), u"untouched");
        }
    }
}

// LC_MESSAGES wins over LANG, then LANGUAGE wins over LC_MESSAGES with the first entry of its
// list, "en". Once LANGUAGE is empty, LC_MESSAGES decides again.
TEST(CommonMessage, FirstSetLanguageVariableDecides) {
    LanguageEnv env("en_US.UTF-8");
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Lookup(105), u"ソケットエラー");
    setenv("LANGUAGE", "en:ja", 1);
    EXPECT_EQ(Lookup(105), u"Socket Error.");
    setenv("LANGUAGE", "", 1); // empty counts as not set
    EXPECT_EQ(Lookup(105), u"ソケットエラー");
}

TEST(CommonMessage, LongTextIsCutToTheBuffer) {
    LanguageEnv env("en_US.UTF-8");
    // Seven units hold six characters and the terminator, which leaves "Failed" of the whole
    // sentence.
    char16_t buffer[7];
    const char16_t* text = GetCommonMessageW(101, buffer, 7);
    EXPECT_EQ(text, buffer);
    EXPECT_EQ(std::u16string(text), u"Failed");
}

// Both characters take two bytes each, so the whole text needs five with its terminator. In a
// buffer of four only the first fits; filling the third byte would leave half a character.
TEST(CommonMessage, NarrowTwinGivesShiftJis) {
    {
        LanguageEnv env("ja_JP.UTF-8");
        char buffer[64];
        // "ネガ" in code page 932.
        EXPECT_EQ(std::string(GetCommonMessageA(161, buffer, 64)), "\x83\x6C\x83\x4B");
        // Cut before a character that does not fit whole.
        EXPECT_EQ(std::string(GetCommonMessageA(161, buffer, 4)), "\x83\x6C");
    }
    {
        LanguageEnv env("en_US.UTF-8");
        char buffer[64];
        EXPECT_EQ(std::string(GetCommonMessageA(161, buffer, 64)), "Nega");
        // The narrow form falls back to the same text for an unknown number.
        EXPECT_EQ(std::string(GetCommonMessageA(99, buffer, 64)), "Can't find message.");
    }
}

} // namespace
