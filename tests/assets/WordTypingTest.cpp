// Every reading of the default word list typed through the romaji input engine on Qwerty: each
// character is a chunk of the dictionary, and the guide the player is shown types the whole word.
#include <gtest/gtest.h>

#include "game/input/InputAutomaton.h"
#include "game/input/InputAutomatonBuilderQwerty.h"
#include "game/input/InputStringBuilderRoman.h"
#include "game/input/RomanCustom.h"
#include "tests/assets/AssetPaths.h"
#include "tests/assets/WordListCheck.h"
#include "tests/game/input/TypingHelpers.h"
#include "tests/support/TempDir.h"

using WordTyping = typing::NodesFixture;

TEST_F(WordTyping, EveryReadingTypesThroughTheQwertyDictionary) {
    InputAutomatonBuilderQwerty builder;
    builder.Init(nullptr);
    const InputStringBuilderRoman guideBuilder;
    const RomanCustom preferences;
    const auto words = ReadWordPairs(DecodeShiftJis(TempDir::ReadFile(AssetPath("word/word.txt"))));
    ASSERT_FALSE(words.empty());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::u16string& reading = words[i].second;
        SCOPED_TRACE(testing::Message() << "word " << i + 1);
        // A character without a chunk would end the word's automaton there, and the rest of the
        // reading could never be typed.
        for (char16_t c : reading) {
            EXPECT_TRUE(builder.GetDictionary().Contains(std::u16string(1, InputAutomatonBuilder::Normalize(c))))
                << "character " << static_cast<int>(c);
        }
        InputAutomaton* start = builder.Build(reading);
        ASSERT_NE(start, nullptr);
        int cursor = 0;
        const std::u16string guide = guideBuilder.Build(start, start, cursor, preferences);
        EXPECT_GE(guide.size(), reading.size());
        EXPECT_TRUE(typing::Accepts(start, typing::Keys(typing::Layout::Qwerty, guide)));
        InputAutomaton::DeleteAll();
    }
}
