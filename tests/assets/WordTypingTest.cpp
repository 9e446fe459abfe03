// Every reading of the default word list typed through each input method: on the romaji layouts
// the guide the player is shown types the whole word, on the kana layouts some key path spells it.
#include <gtest/gtest.h>

#include "input/InputAutomaton.h"
#include "input/InputAutomatonBuilder50.h"
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderJISKana.h"
#include "input/InputAutomatonBuilderNICOLA.h"
#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"
#include "tests/assets/AssetPaths.h"
#include "tests/assets/WordListCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/TypingHelpers.h"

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
            EXPECT_TRUE(
                builder.GetDictionary().Contains(std::u16string(1, InputAutomatonBuilder::Normalize(c))))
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

TEST_F(WordTyping, EveryReadingTypesThroughTheDvorakDictionary) {
    InputAutomatonBuilderDvorak builder;
    builder.Init(nullptr);
    const InputStringBuilderRoman guideBuilder;
    const RomanCustom preferences;
    const auto words = ReadWordPairs(DecodeShiftJis(TempDir::ReadFile(AssetPath("word/word.txt"))));
    ASSERT_FALSE(words.empty());
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "word " << i + 1);
        InputAutomaton* start = builder.Build(words[i].second);
        ASSERT_NE(start, nullptr);
        int cursor = 0;
        const std::u16string guide = guideBuilder.Build(start, start, cursor, preferences);
        EXPECT_TRUE(typing::Accepts(start, typing::Keys(typing::Layout::Dvorak, guide)));
        InputAutomaton::DeleteAll();
    }
}

namespace {

// True when some key path from `node` to the end of the word spells `reading` from `pos` on: the
// kana that the path's edges complete, in order, are the rest of the reading. A character that a
// dictionary lacks leaves a node without edges before the end, so no such path exists.
bool SpellsRest(const InputAutomaton* node, const std::u16string& reading, std::size_t pos) {
    if (node->IsFinal()) {
        return pos == reading.size();
    }
    for (auto it = node->Begin(); it != node->End(); ++it) {
        const InputTransition& edge = it->second;
        std::size_t next = pos;
        bool matches = true;
        for (char16_t c : edge.text) {
            if (next >= reading.size() ||
                InputAutomatonBuilder::Normalize(c) != InputAutomatonBuilder::Normalize(reading[next])) {
                matches = false;
                break;
            }
            ++next;
        }
        if (matches && SpellsRest(edge.next, reading, next)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(WordTyping, EveryReadingTypesThroughTheKanaDictionaries) {
    InputAutomatonBuilderJISKana jis;
    InputAutomatonBuilder50 fifty;
    InputAutomatonBuilderNICOLA nicola;
    const struct {
        const char* name;
        InputAutomatonBuilder* builder;
    } methods[] = {{"JIS kana", &jis}, {"50-on kana", &fifty}, {"NICOLA", &nicola}};
    const auto words = ReadWordPairs(DecodeShiftJis(TempDir::ReadFile(AssetPath("word/word.txt"))));
    ASSERT_FALSE(words.empty());
    for (const auto& method : methods) {
        method.builder->Init(nullptr);
        // The check finds a reading that a dictionary cannot spell.
        EXPECT_FALSE(SpellsRest(method.builder->Build(u"か☆き"), u"か☆き", 0)) << method.name;
        EXPECT_TRUE(SpellsRest(method.builder->Build(u"がっこう"), u"がっこう", 0)) << method.name;
        InputAutomaton::DeleteAll();
        for (std::size_t i = 0; i < words.size(); ++i) {
            InputAutomaton* start = method.builder->Build(words[i].second);
            ASSERT_NE(start, nullptr);
            EXPECT_TRUE(SpellsRest(start, words[i].second, 0)) << method.name << ", word " << i + 1;
            InputAutomaton::DeleteAll();
        }
    }
}
