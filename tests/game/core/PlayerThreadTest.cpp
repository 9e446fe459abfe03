// A local player typed on the input thread while the exec thread takes its frames and the draw thread reads
// it.
#include "common/foundation/NamedLock.h"
#include "common/foundation/NamedLockGuard.h"
#include "game/core/PlayerLocal.h"
#include "game/core/PlayerPrePlayer.h"
#include "game/message/GameMessage.h"
#include "input/InputAutomaton.h"
#include "input/InputMethodQwerty.h"
#include "input/RomanCustom.h"
#include "platform/VirtualClock.h"

#include "PlayerTestSupport.h"
#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using typing::Keys;
using typing::Layout;

// Whether `part` appears in `whole` in the same order (not necessarily side by side).
bool IsSubsequence(const std::vector<KeyCode>& part, const std::vector<KeyCode>& whole) {
    auto it = whole.begin();
    for (KeyCode code : part) {
        it = std::find(it, whole.end(), code);
        if (it == whole.end()) {
            return false;
        }
        ++it;
    }
    return true;
}

// The three threads as the game runs them, with the game's locks in the game's order: the
// keyboard observer pushes keys to the local player and the mirror; the exec thread builds and
// loops back each frame's action, feeds the mirror, runs the local player's frame and changes
// the word when it is complete (freeing every automaton); the draw thread reads guides, points
// and results. The sanitizer builds check that nothing is shared without a lock.
TEST(PlayerThreads, TypedOnOneThreadWhileAnotherTakesItsFrames) {
    platform::VirtualClock clock;
    clock.SetReadStep(1);
    NamedLock execLock(u"Exec");
    NamedLock inputLock(u"Input");
    NamedLock drawLock(u"Draw");
    InputMethodQwerty qwerty;
    RomanCustom preferences;
    PlayerLocal local(clock);
    PlayerPrePlayer mirror(clock);
    const std::u16string reading = u"かきくけこ";
    for (Player* player : {static_cast<Player*>(&local), static_cast<Player*>(&mirror)}) {
        player->SetInputMethod(&qwerty, nullptr, &preferences);
        player->SetState(players::StateOf(GameStateKind::Game));
        player->SetWord(reading);
    }
    local.StartMessageClock();

    const std::vector<KeyCode> typed = Keys(Layout::Qwerty, u"kakikukeko");
    constexpr int kKeys = 2000;
    std::vector<KeyCode> pushed;
    std::atomic<bool> typingDone{false};
    std::thread input([&] {
        for (int i = 0; i < kKeys; ++i) {
            const KeyCode code = typed[static_cast<std::size_t>(i) % typed.size()];
            {
                NamedLockGuard inputGuard(inputLock, __FILE__);
                if (local.GetState()->GetKind() == GameStateKind::Game) {
                    NamedLockGuard drawGuard(drawLock, __FILE__);
                    (void)local.GetStartDelay();
                }
                local.PushInput(code);
                mirror.AddActions({code}, 0);
            }
            pushed.push_back(code);
            if (i % 8 == 0) {
                std::this_thread::yield();
            }
        }
        typingDone = true;
    });

    std::atomic<bool> drawing{true};
    std::thread draw([&] {
        while (drawing) {
            NamedLockGuard drawGuard(drawLock, __FILE__);
            int cursor = 0;
            (void)local.GetGuide(cursor);
            (void)mirror.GetGuide(cursor);
            (void)local.GetPoint();
            (void)local.GetSpeed();
            (void)local.GetAccuracy();
            (void)local.IsMissed();
            (void)local.GetState()->GetKind();
        }
    });

    std::vector<KeyCode> taken;
    int frames = 0;
    int words = 0;
    auto frame = [&] {
        NamedLockGuard execGuard(execLock, __FILE__);
        {
            NamedLockGuard inputGuard(inputLock, __FILE__);
            const GameMessage* action = local.BuildActionMessage();
            EXPECT_TRUE(local.IsOwnAction(*action));
            const GameMessage::ActionFields fields = action->GetAction();
            local.AddActions(fields.keys, fields.typingTime);
        }
        std::vector<KeyCode> early;
        {
            NamedLockGuard inputGuard(inputLock, __FILE__);
            while (mirror.HasActions()) {
                mirror.TakeActions(early);
            }
        }
        for (KeyCode code : early) {
            local.StartTimer();
            NamedLockGuard drawGuard(drawLock, __FILE__);
            if (!mirror.IsWordComplete() && mirror.InputKey(code) && mirror.IsWordComplete()) {
                local.MarkCompletion();
            }
        }
        std::vector<KeyCode> codes;
        {
            NamedLockGuard inputGuard(inputLock, __FILE__);
            local.TakeActions(codes);
        }
        for (KeyCode code : codes) {
            NamedLockGuard drawGuard(drawLock, __FILE__);
            local.InputKey(code);
        }
        taken.insert(taken.end(), codes.begin(), codes.end());
        ++frames;
        if (local.IsWordComplete()) {
            // The word change in the order of the game's word flow: states change under "Draw"
            // alone, the automata under "Input" and "Draw".
            ++words;
            {
                NamedLockGuard drawGuard(drawLock, __FILE__);
                local.SetPoint(local.GetPoint() + 10);
                local.SetState(players::StateOf(GameStateKind::WaitWord));
            }
            {
                NamedLockGuard inputGuard(inputLock, __FILE__);
                NamedLockGuard drawGuard(drawLock, __FILE__);
                InputAutomaton::DeleteAll();
                local.SetWord(reading);
                mirror.SetWord(reading);
            }
            {
                NamedLockGuard drawGuard(drawLock, __FILE__);
                local.SetState(players::StateOf(GameStateKind::Game));
            }
            NamedLockGuard inputGuard(inputLock, __FILE__);
            local.DiscardInput();
            std::vector<KeyCode> dropped;
            while (mirror.HasActions()) {
                mirror.TakeActions(dropped);
            }
        }
    };
    while (!typingDone) {
        frame();
    }
    frame(); // takes what the last keys left
    drawing = false;
    input.join();
    draw.join();

    EXPECT_TRUE(IsSubsequence(taken, pushed));
    EXPECT_EQ(local.GetFrame(), frames);
    EXPECT_GT(words, 0);
    EXPECT_EQ(local.GetPoint(), 10 * words);
    EXPECT_LE(static_cast<std::size_t>(local.GetGoodKeys() + local.GetMissKeys()), taken.size());
    InputAutomaton::DeleteAll();
}

} // namespace
