// The lobby's own texts: every number the lobby uses has a text in both languages, chosen as the
// common message library chooses.
#include "lobby/LoadResourceText.h"
#include "tests/lobby/LobbyTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An unknown number gives this sentence instead of an empty text or an error, so a missing entry
// shows only by comparing with it.
constexpr char kFallback[] = "Can't find message.";

// Every string number that the lobby's parts use.
std::vector<unsigned int> LobbyNumbers() {
    // Three numbers lie outside the unbroken range from 129 to 173. With the 45 of the range that
    // makes 48 to look up in each language.
    std::vector<unsigned int> numbers{128, 200, 57344};
    for (unsigned int n = 129; n <= 173; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

TEST(LoadResourceText, EveryNumberHasATextInBothLanguages) {
    for (const char* language : {"en", "ja"}) {
        UserLanguage user(language);
        for (unsigned int number : LobbyNumbers()) {
            const std::string text = ToUtf8(LoadResourceText(number));
            EXPECT_FALSE(text.empty()) << language << " " << number;
            EXPECT_NE(text, kFallback) << language << " " << number;
        }
    }
}

TEST(LoadResourceText, TheLanguageFollowsTheUsersSettingAndUnknownNumbersFallBack) {
    struct Case {
        const char* language;
        unsigned int number;
        std::string text;
    };
    // "ja_JP.UTF-8" selects Japanese and "C" gives English. The texts are compared exactly, with
    // their leading blanks and quotation marks, because the lobby puts names between such pieces.
    // The fallback sentence is English under both languages, for 999 as for 0.
    const Case cases[] = {
        {"en", 173, "006e"},
        {"ja", 173, "006j"},
        {"ja_JP.UTF-8", 162, "退席中"},
        {"en", 162, "Away"},
        {"C", 162, "Away"},
        {"en", 164, " connected to the seccion \""},
        {"en", 165, "\"."},
        {"ja", 172, "ロビーサーバから切断されました。もう一度ログインしてください。"},
        {"en", 160, "Failed to fiind the room."},
        {"ja", 143, "ＭＳ ゴシック"},
        {"en", 999, kFallback},
        {"ja", 0, kFallback},
    };
    for (const Case& c : cases) {
        UserLanguage user(c.language);
        EXPECT_EQ(ToUtf8(LoadResourceText(c.number)), c.text) << c.language << " " << c.number;
    }
}

} // namespace
