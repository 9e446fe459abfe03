// Build, step, guide and DeleteAll cycles over every builder: nothing leaks, nothing is used after
// it is freed (the sanitizer build checks both).
#include "input/InputAutomatonBuilderDvorak.h"
#include "input/InputAutomatonBuilderQwerty.h"
#include "input/InputStringBuilderRoman.h"
#include "input/RomanCustom.h"

#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Stresses the lifetime of automaton nodes by repeating whole rounds of building, typing and
// freeing. Each round builds every word with both builders, drives all the automatons side by side
// with partly random keys, and rebuilds the guide after each key. DeleteAll then empties the node
// registry that both builders share.
TEST(AutomatonLifetime, BuildStepAndDeleteAllCycles) {
    InputAutomatonBuilderQwerty qwerty;
    qwerty.Init(nullptr);
    InputAutomatonBuilderDvorak dvorak;
    dvorak.Init(nullptr);
    const InputAutomatonBuilderRoman* builders[] = {&qwerty, &dvorak};
    const std::u16string words[] = {
        u"かんじ",         u"がっこう",     u"しゃしん", u"んっか", u"っっっ", u"ん", u"ちぇっくいんしすてむ",
        u"らーめん「１」", u"ヴァイオリン", u""};
    InputStringBuilderRoman guide;
    RomanCustom player;
    // The fixed seed makes every run type the same keys, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        std::vector<std::pair<InputAutomaton*, InputAutomaton*>> players;
        for (const auto* builder : builders) {
            for (const std::u16string& word : words) {
                InputAutomaton* start = builder->Build(word);
                players.emplace_back(start, start);
            }
        }
        EXPECT_GT(InputAutomaton::GetCount(), 0u);
        for (int step = 0; step < 40; ++step) {
            for (auto& [start, current] : players) {
                // Mostly keys the node accepts, sometimes any key.
                KeyCode key = static_cast<KeyCode>(random() % 0x140);
                // A final node has no edges, and the remainder below would then divide by zero.
                if (!current->IsFinal() && random() % 4 != 0) {
                    auto it = current->Begin();
                    std::advance(it, random() % current->GetTransitionCount());
                    key = it->first;
                }
                bool accepted = false;
                current = current->Input(key, accepted, player);
                int cursor = 0;
                guide.Build(start, current, cursor, player);
            }
        }
        // Every pointer in players dangles from here on; the list is built anew in the next round.
        InputAutomaton::DeleteAll();
        EXPECT_EQ(InputAutomaton::GetCount(), 0u);
    }
}

} // namespace
