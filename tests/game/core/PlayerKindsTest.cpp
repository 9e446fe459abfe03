// The player kinds: the local player's messages and typed keys, the mirror, and the computer player's typing.
#include "common/wordstore/Word.h"
#include "game/core/PlayerCPU.h"
#include "game/core/PlayerLocal.h"
#include "game/core/PlayerPrePlayer.h"
#include "game/core/PlayerRemote.h"
#include "game/message/GameMessage.h"
#include "input/InputMethod50.h"
#include "input/InputMethodCustomNICOLA.h"
#include "input/InputMethodCustomQwerty.h"
#include "input/InputMethodDvorak.h"
#include "input/InputMethodJISKana.h"
#include "input/InputMethodNICOLA.h"
#include "input/InputMethodQwerty.h"
#include "input/RomanCustom.h"
#include "platform/Utf8.h"
#include "platform/VirtualClock.h"

#include "PlayerTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TypingHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using players::RunFrame;
using players::StateOf;
using typing::Keys;
using typing::Layout;

TEST(PlayerKinds, KindsAndTypeNames) {
    platform::VirtualClock clock;
    PlayerLocal local(clock);
    PlayerPrePlayer mirror(clock);
    PlayerRemote remote(clock);
    PlayerCPU cpu(clock, 300);
    struct Case {
        Player* player;
        int kind;
        std::u16string typeName;
        bool sends;
    };
    // The mirror bears the same type name as the local player, so the name does not tell the two
    // apart; the kind does.
    const Case cases[] = {
        {&local, Player::kLocal, u"Local Player", true},
        {&mirror, Player::kPrePlayer, u"Local Player", false},
        {&remote, Player::kRemote, u"Remote Player", false},
        {&cpu, Player::kCPU, u"CPU", true},
    };
    const Word word(u"本", u"ほん");
    for (const Case& c : cases) {
        EXPECT_EQ(c.player->GetKind(), c.kind);
        EXPECT_EQ(c.player->GetTypeName(), c.typeName);
        // A player that does not send returns null from the three builders, so a caller has to
        // test the pointer before using the message.
        EXPECT_EQ(c.player->BuildActionMessage() != nullptr, c.sends) << c.kind;
        EXPECT_EQ(c.player->BuildWordMessage(word) != nullptr, c.sends) << c.kind;
        EXPECT_EQ(c.player->BuildPlayerInfoMessage() != nullptr, c.sends) << c.kind;
    }
}

// Takes a key along both of its ways. Pushed into local, it waits for the next action message; the
// mirror, which has the same method and preferences, interprets it at once. The message then comes
// back to local in Frame.
class LocalPlayerTest : public players::NodesFixture {
protected:
    void SetUp() override {
        local.SetInputMethod(&qwerty, &settings, &preferences);
        mirror.SetInputMethod(&qwerty, &settings, &preferences);
    }

    // The keyboard and the mirror as the exec thread runs them: `typed` is pushed and reaches
    // the mirror, which starts the typing clock and marks the completion of the word.
    void TypeAtMirror(const std::u16string& typed) {
        // StartTimer is called for each key but leaves a running clock alone: in the test below
        // the second pair of keys does not reset the time that began with the first.
        for (KeyCode code : Keys(Layout::Qwerty, typed)) {
            local.PushInput(code);
            local.StartTimer();
            // The completion is marked by the one key that turns the word complete. The first test
            // keeps further keys away from a finished word, and the last makes sure that the
            // accepted key really ended it.
            if (!mirror.IsWordComplete() && mirror.InputKey(code) && mirror.IsWordComplete()) {
                local.MarkCompletion();
            }
        }
    }

    // Builds this frame's action after `ms` and loops it back as the exec frame does.
    GameMessage::ActionFields Frame(std::uint32_t ms) {
        // Time has to pass before the message is built, because the message carries the time since
        // the previous one.
        clock.Advance(ms);
        const GameMessage* message = local.BuildActionMessage();
        EXPECT_TRUE(local.IsOwnAction(*message));
        GameMessage::ActionFields fields = message->GetAction();
        // The keys come back to the player as one frame's worth of actions, which RunFrame then
        // plays. The counters the tests read at the end result from this round trip.
        local.AddActions(fields.keys, fields.typingTime);
        RunFrame(local);
        return fields;
    }

    // Declared ahead of the players, which hold a reference to it. The method, settings and
    // preferences are handed over by pointer and stand before the players for the same reason:
    // they have to live longer.
    platform::VirtualClock clock{5000};
    InputMethodQwerty qwerty;
    InputMethodCustomQwerty settings;
    RomanCustom preferences;
    PlayerLocal local{clock};
    PlayerPrePlayer mirror{clock};
};

TEST_F(LocalPlayerTest, ActionMessagesCarryTheKeysAndBothTimes) {
    local.SetState(StateOf(GameStateKind::Game));
    // The steps share one player and build on each other. In a step, before runs first, then ms
    // pass, then the message is built. Both times are measured from the previous message, not from
    // the start of the match.
    struct Step {
        const char* what;
        std::function<void()> before;
        std::uint32_t ms; // time passed before the frame
        int frame;
        int typingTime;
        int realTime;
        std::vector<KeyCode> keys;
    };
    const std::vector<KeyCode> ka = Keys(Layout::Qwerty, u"ka");
    const std::vector<KeyCode> ki = Keys(Layout::Qwerty, u"ki");
    // The negative time follows from the completion step. There the keys come 11 ms after the
    // previous message and the message 5 ms later, so typingTime is 11 and realTime 16. In the
    // next frame typing still ends at the completion, which now lies 5 ms before the previous
    // message: -5. realTime runs on regardless, and DiscardInput brings typingTime back to 0.
    const Step steps[] = {
        {"nothing runs yet", [] {}, 16, 0, 0, 0, {}},
        {"message clock starts", [&] { local.StartMessageClock(); }, 16, 1, 0, 16, {}},
        {"the word is given",
         [&] {
             local.SetWord(u"かき");
             mirror.SetWord(u"かき");
         },
         16,
         2,
         0,
         16,
         {}},
        {"first keys start the typing clock", [&] { TypeAtMirror(u"ka"); }, 16, 3, 16, 16, ka},
        {"typing", [] {}, 17, 4, 17, 17, {}},
        {"the word completes 5 ms before the frame",
         [&] {
             clock.Advance(11);
             TypeAtMirror(u"ki");
         },
         5, 5, 11, 16, ki}, // up to the completion: 11 ms after the previous frame
        {"after completion the delta goes back", [] {}, 16, 6, -5, 16, {}},
        {"the word changes", [&] { local.DiscardInput(); }, 16, 7, 0, 16, {}},
    };
    for (const Step& s : steps) {
        s.before();
        const GameMessage::ActionFields fields = Frame(s.ms);
        EXPECT_EQ(fields.frame, s.frame) << s.what;
        EXPECT_EQ(fields.typingTime, s.typingTime) << s.what;
        EXPECT_EQ(fields.realTime, s.realTime) << s.what;
        EXPECT_EQ(fields.keys, s.keys) << s.what;
    }
    // Typing time counts the frames up to the one that completed the word: 16 + 17 + 11.
    EXPECT_EQ(local.GetTypingTime(), 44);
    EXPECT_EQ(local.GetGoodKeys(), 4);
    // The eight messages were numbered 0 to 7, so the counter now stands at the number of the next
    // one.
    EXPECT_EQ(local.GetFrame(), 8);
}

TEST_F(LocalPlayerTest, AnActionIsOwnOnlyWhenEveryFieldMatches) {
    GameMessage::ActionFields fields;
    fields.keys = {0x25};
    const GameMessage before = GameMessage::BuildAction(fields);
    // Nothing has been pushed yet, so a message with a key in it cannot be this player's.
    EXPECT_FALSE(local.IsOwnAction(before));
    local.PushInput(0x25);
    // A copy is kept, and messages made by BuildAction are compared as well, so IsOwnAction has to
    // go by content and not by address.
    const GameMessage built = *local.BuildActionMessage();
    EXPECT_TRUE(local.IsOwnAction(built));
    EXPECT_TRUE(local.IsOwnAction(before)); // frame 0, no times, the same key
    struct Case {
        const char* what;
        std::function<void(GameMessage::ActionFields&)> change;
    };
    const Case cases[] = {
        {"frame", [](auto& f) { f.frame = 1; }},
        {"typing time", [](auto& f) { f.typingTime = 1; }},
        {"real time", [](auto& f) { f.realTime = -1; }},
        {"key", [](auto& f) { f.keys[0] = 0x26; }},
        {"one key more", [](auto& f) { f.keys.push_back(0x25); }},
        {"no key", [](auto& f) { f.keys.clear(); }},
    };
    for (const Case& c : cases) {
        // Starts from the player's own fields and changes one of them, so a single difference must
        // be enough to reject the message. The last two cases leave the shared keys equal and
        // differ in length alone.
        GameMessage::ActionFields other = built.GetAction();
        c.change(other);
        EXPECT_FALSE(local.IsOwnAction(GameMessage::BuildAction(other))) << c.what;
    }
}

TEST_F(LocalPlayerTest, DiscardInputKeepsOnlyShiftAndStopsTheClock) {
    LogCapture log;
    // 42 and 54 are the left and right shift keys. 0x12A has 42 as its low byte but is another
    // key, so it has to go: the whole code is compared.
    for (KeyCode code : {30, 42, 31, 54, 0x12A}) {
        local.PushInput(code);
    }
    local.StartTimer();
    EXPECT_TRUE(local.IsTimerRunning());
    // The log line counts what was in the queue, 5 keys, although the two shift keys stay in it.
    local.DiscardInput();
    EXPECT_FALSE(local.IsTimerRunning());
    EXPECT_EQ(log.Texts(kLogStep), std::vector<std::string>{"m_inputdata [5] 個破棄"});
    // The clock has stopped, so these 40 ms must not turn up as typing time in the next message.
    clock.Advance(40);
    const GameMessage::ActionFields fields = local.BuildActionMessage()->GetAction();
    EXPECT_EQ(fields.keys, (std::vector<KeyCode>{42, 54}));
    EXPECT_EQ(fields.typingTime, 0);
}

TEST_F(LocalPlayerTest, WordAndPlayerInformationMessages) {
    const GameMessage::WordFields word = local.BuildWordMessage(Word(u"学校", u"がっこう"))->GetWord();
    EXPECT_EQ(word.kanji, u"学校");
    EXPECT_EQ(word.hira, u"がっこう");

    preferences.Learn(typing::Rules({2})); // shi
    local.SetLevel(3);
    // The tenths are the whole handicap times ten, cut toward zero, not the digit after the point:
    // 1.27 gives 1 and 12, -0.35 gives 0 and -3. The handicap is held within -9 and 9, so 45.0
    // gives 9 and 90. The case of -1e300 matters because turning a double that large into an int
    // is undefined behaviour.
    struct Case {
        double handicap;
        int integerPart;
        int tenths;
    };
    const Case cases[] = {{1.27, 1, 12}, {-0.35, 0, -3}, {-1e300, -9, -90}, {45.0, 9, 90}, {0.0, 0, 0}};
    for (const Case& c : cases) {
        local.SetHandicap(c.handicap);
        const GameMessage::PlayerInfoFields info = local.BuildPlayerInfoMessage()->GetPlayerInfo();
        EXPECT_EQ(info.handicap, c.integerPart) << c.handicap;
        EXPECT_EQ(info.handicapTenths, c.tenths) << c.handicap;
        EXPECT_EQ(info.level, 3);
        EXPECT_EQ(info.methodId, 0);
        // What the receiver loads is what this player has.
        RomanCustom received;
        // A new object is filled from the message alone, as on the other machine. Rule 2 was
        // learnt above and has to arrive; rule 3 was not and must stay refused, which a message
        // that allowed everything would fail.
        received.Load(info.preferences.data(), static_cast<int>(info.preferences.size()));
        EXPECT_TRUE(received.IsAllowed(typing::Rules({2})));
        EXPECT_FALSE(received.IsAllowed(typing::Rules({3})));
        EXPECT_EQ(static_cast<int>(info.preferences.size()), preferences.GetSize());
        EXPECT_EQ(static_cast<int>(info.methodSettings.size()), settings.GetSize());
    }

    // A NICOLA player's thumb keys travel in the method settings.
    platform::VirtualClock nicolaClock;
    InputMethodNICOLA nicola(nicolaClock);
    InputMethodCustomNICOLA thumbs;
    thumbs.SetLeftThumbKey(0x39);
    thumbs.SetRightThumbKey(0x79);
    InputCustom kana;
    // From here the same player reports another method. A plain InputCustom has no bytes of its
    // own, so the preferences go out empty while the thumb keys fill the method settings.
    local.SetInputMethod(&nicola, &thumbs, &kana);
    const GameMessage::PlayerInfoFields info = local.BuildPlayerInfoMessage()->GetPlayerInfo();
    EXPECT_EQ(info.methodId, 2);
    InputMethodCustomNICOLA received;
    received.Load(info.methodSettings.data(), static_cast<int>(info.methodSettings.size()));
    EXPECT_EQ(received.GetLeftThumbKey(), 0x39);
    EXPECT_EQ(received.GetRightThumbKey(), 0x79);
    EXPECT_TRUE(info.preferences.empty());
}

TEST(PlayerMirror, EachKeyIsAFrameTakenInOrder) {
    platform::VirtualClock clock;
    PlayerPrePlayer mirror(clock);
    for (KeyCode code : {30, 42, 31}) {
        // The typing time of 0 is why the mirror's total stays 0 after three frames.
        mirror.AddActions({code}, 0);
    }
    std::vector<KeyCode> taken;
    // TakeActions removes one frame and appends its keys to the vector: after three rounds taken
    // holds all three keys in the order they were added.
    while (mirror.HasActions()) {
        mirror.TakeActions(taken);
    }
    EXPECT_EQ(taken, (std::vector<KeyCode>{30, 42, 31}));
    EXPECT_EQ(mirror.GetFrame(), 3);
    EXPECT_EQ(mirror.GetTypingTime(), 0);
}

// Builds the computer's action after `ms` and loops it back as the exec frame does.
GameMessage::ActionFields CpuFrame(PlayerCPU& cpu, platform::VirtualClock& clock, std::uint32_t ms) {
    // The clock moves first, because the number of keys due depends on the time passed when the
    // message is built.
    clock.Advance(ms);
    GameMessage::ActionFields fields = cpu.BuildActionMessage()->GetAction();
    cpu.AddActions(fields.keys, fields.typingTime);
    RunFrame(cpu);
    return fields;
}

// A speed of 300 keys a minute is 5 a second, or one key every 200 ms; the times in these tests
// are worked out from that.
class CpuTest : public players::NodesFixture {
protected:
    void SetUp() override { cpu.SetInputMethod(&qwerty, nullptr, &preferences); }

    platform::VirtualClock clock{10000};
    InputMethodQwerty qwerty;
    RomanCustom preferences;
    PlayerCPU cpu{clock, 300};
};

TEST_F(CpuTest, WaitsItsStartDelayThenTypesFiveKeysASecond) {
    cpu.SetWord(u"かきくけこさしすせそ");
    cpu.SetState(StateOf(GameStateKind::Game));
    // The steps below are laid out around these 500 ms, so the test stops here if the delay
    // differs.
    ASSERT_EQ(cpu.GetStartDelay(), 500);
    struct Step {
        std::uint32_t ms;
        int typingTime;
        int keys;
    };
    // Counted from the start of the typing clock, the frames end at 190, 210, 410, 1000 and 2000
    // ms. By then 0, 1, 2, 5 and 10 keys are due in total, and a frame sends what is new: 0, 1, 1,
    // 3 and 5.
    const Step steps[] = {
        {250, 0, 0},     {250, 0, 0},   // 500 ms is not more than the delay
        {1, 0, 0},                      // the delay is over: the typing clock starts here
        {190, 190, 0},   {20, 20, 1},   // 190 -> 210 ms: the first key is due
        {200, 200, 1},   {590, 590, 3}, // 1000 ms: 5 keys
        {1000, 1000, 5},
    };
    int sent = 0;
    for (const Step& s : steps) {
        const GameMessage::ActionFields fields = CpuFrame(cpu, clock, s.ms);
        EXPECT_EQ(fields.typingTime, s.typingTime) << sent;
        EXPECT_EQ(static_cast<int>(fields.keys.size()), s.keys) << sent;
        sent += static_cast<int>(fields.keys.size());
    }
    EXPECT_EQ(sent, 10);
    int cursor = 0;
    // The guide shows the romaji of the whole word, 20 letters, and cursor receives how many of
    // them are typed. After 10 keys the word is half done.
    EXPECT_EQ(cpu.GetGuide(cursor), u"kakikukekosasisuseso");
    EXPECT_EQ(cursor, 10);
    EXPECT_EQ(cpu.GetGoodKeys(), 10);
    EXPECT_EQ(cpu.GetMissKeys(), 0);
    // 10 keys in 2000 ms of typing time make 300 a minute, the speed the player was created with.
    EXPECT_EQ(cpu.GetSpeed(), 300);
}

TEST_F(CpuTest, KeysDueAfterTheWordCompletesAreDropped) {
    cpu.SetHandicap(-9.0); // no start delay for a word of 4 letters
    cpu.SetWord(u"かき");
    cpu.SetState(StateOf(GameStateKind::Game));
    EXPECT_TRUE(CpuFrame(cpu, clock, 1).keys.empty()); // the typing clock starts
    // 1200 ms earn 6 keys: "kaki" completes the word, the other two are dropped.
    GameMessage::ActionFields fields = CpuFrame(cpu, clock, 1200);
    EXPECT_EQ(fields.keys, Keys(Layout::Qwerty, u"kaki"));
    EXPECT_TRUE(cpu.IsWordComplete());
    // A finished word earns no more keys, however long the frame lasts.
    fields = CpuFrame(cpu, clock, 1000);
    EXPECT_TRUE(fields.keys.empty());
    EXPECT_EQ(fields.typingTime, 0); // counted only up to the completion
    fields = CpuFrame(cpu, clock, 1000);
    EXPECT_TRUE(fields.keys.empty());
    EXPECT_EQ(cpu.GetTypingTime(), 1200);
    // Measured from what was typed, not from the speed set: 4 keys in 1200 ms make 200 a minute.
    EXPECT_EQ(cpu.GetSpeed(), 200);

    // The next word waits its own delay (2 letters: 140 ms) and starts its count afresh.
    cpu.SetWord(u"く");
    // A new word needs the same three calls in the same order here as in the test of all methods
    // below: the word, the Game state, then DiscardInput to clear what the previous word left.
    cpu.SetState(StateOf(GameStateKind::Game));
    cpu.DiscardInput();
    EXPECT_TRUE(CpuFrame(cpu, clock, 140).keys.empty());
    EXPECT_TRUE(CpuFrame(cpu, clock, 1).keys.empty()); // the typing clock starts
    // 199 ms of typing are one short of a key; the next millisecond makes 200 and brings the k.
    EXPECT_TRUE(CpuFrame(cpu, clock, 199).keys.empty());
    EXPECT_EQ(CpuFrame(cpu, clock, 1).keys, Keys(Layout::Qwerty, u"k"));
}

TEST_F(CpuTest, PressesEnterOnTheMenuScreensAndEscWhenToldToRetire) {
    struct Step {
        const char* what;
        std::function<void()> before;
        std::vector<KeyCode> keys;
    };
    // 28 is Enter and 1 is Esc. A screen or a request to retire gives its key once, so a step that
    // changes nothing yields no keys. When both are pending in one frame, Enter goes before Esc.
    const Step steps[] = {
        {"waiting", [&] { cpu.SetState(StateOf(GameStateKind::WaitStart)); }, {}},
        {"title", [&] { cpu.SetState(StateOf(GameStateKind::Title)); }, {28}},
        {"once", [] {}, {}},
        {"result", [&] { cpu.SetState(StateOf(GameStateKind::Result)); }, {28}},
        {"retire", [&] { cpu.RequestRetire(); }, {1}},
        {"once more", [] {}, {}},
        {"both",
         [&] {
             cpu.SetState(StateOf(GameStateKind::Title));
             cpu.RequestRetire();
         },
         {28, 1}},
        {"countdown", [&] { cpu.SetState(StateOf(GameStateKind::Count)); }, {}},
    };
    for (const Step& s : steps) {
        s.before();
        clock.Advance(16);
        // The message is not looped back here: building it is already enough to use up the pending
        // key.
        EXPECT_EQ(cpu.BuildActionMessage()->GetAction().keys, s.keys) << s.what;
    }
}

TEST_F(CpuTest, TypesEveryWordOfEveryMethodWithoutAMiss) {
    InputMethodJISKana jisKana;
    InputMethodNICOLA nicola(clock);
    InputMethod50 fifty;
    InputMethodDvorak dvorak;
    InputMethod* methods[] = {&qwerty, &jisKana, &nicola, &fifty, &dvorak};
    // Chosen for kana that need more than one plain key in some method: small っ and ゃ, ん before
    // another kana and at the end, small vowels, ゔ, the long mark ー and brackets.
    const std::u16string words[] = {u"がっこう",     u"しんぶん", u"きゃんぷ",   u"ちぇっくいん",
                                    u"ゔぁいおりん", u"「ー」",   u"ぱーてぃー", u"ん"};
    for (InputMethod* method : methods) {
        // The method makes its own preferences and settings objects. They are declared before
        // typist, which gets plain pointers to them, so they are destroyed after it.
        const std::unique_ptr<InputCustom> custom = method->CreateInputCustom();
        const std::unique_ptr<InputMethodCustom> settings = method->CreateInputMethodCustom();
        // 6000 keys a minute is one key every 10 ms, so a frame of 16 ms earns one or two.
        PlayerCPU typist(clock, 6000);
        typist.SetInputMethod(method, settings.get(), custom.get());
        typist.SetHandicap(-9.0);
        for (const std::u16string& word : words) {
            typist.SetWord(word);
            typist.SetState(StateOf(GameStateKind::Game));
            typist.DiscardInput();
            // The limit ends the loop if the typist gets stuck. 40 frames are 640 ms, time for
            // about 60 keys less the start delay, more than these words need.
            for (int frame = 0; frame < 40 && !typist.IsWordComplete(); ++frame) {
                CpuFrame(typist, clock, 16);
            }
            EXPECT_TRUE(typist.IsWordComplete()) << method->GetId() << " " << ToUtf8(word);
        }
        // One typist types all the words of a method, so this count covers them together.
        EXPECT_EQ(typist.GetMissKeys(), 0) << method->GetId();
        InputAutomaton::DeleteAll();
    }
}

// Preferences that allow exactly the given rule sets, and record what they learn.
class ListedCustom final : public InputCustom {
public:
    explicit ListedCustom(std::vector<RuleBits> allowed) : allowed_(std::move(allowed)) {}
    // The whole set has to match: with {6} allowed, {31, 6} is still refused.
    bool IsAllowed(const RuleBits& rules) const override {
        return std::find(allowed_.begin(), allowed_.end(), rules) != allowed_.end();
    }
    void Learn(const RuleBits& rules) override { learnt.push_back(rules); }
    std::vector<RuleBits> learnt;

private:
    std::vector<RuleBits> allowed_;
};

TEST(PlayerCpuChoice, FivePassesOverTheEdgesInKeyOrder) {
    using typing::Rules;
    struct Case {
        const char* pass;
        std::vector<std::pair<KeyCode, RuleBits>> edges;
        std::vector<RuleBits> allowed;
        KeyCode chosen;
    };
    // The order of the passes shows in the third case. The edge at 0x11 has neither 30 nor 31 and
    // comes earlier, yet 0x12 is chosen, because the search for an allowed rule 30 goes over the
    // edges first. In the sixth case {31, 6} without 31 is {6}, which is allowed, so 0x11 wins
    // over the first edge. With nothing to prefer, the first edge is taken.
    const Case cases[] = {
        {"allowed edge", {{0x10, Rules({3})}, {0x11, Rules({2})}}, {Rules({2})}, 0x11},
        {"allowed edge before the first", {{0x10, Rules({3})}, {0x11, Rules({})}}, {Rules({})}, 0x11},
        {"rule 30 allowed",
         {{0x10, Rules({31, 7})}, {0x11, Rules({5})}, {0x12, Rules({30, 7})}},
         {Rules({30})},
         0x12},
        {"rule 31 allowed", {{0x10, Rules({30, 7})}, {0x11, Rules({31, 9})}}, {Rules({31})}, 0x11},
        {"neither 30 nor 31", {{0x10, Rules({31, 4})}, {0x11, Rules({5})}}, {}, 0x11},
        {"allowed without 30 and 31", {{0x10, Rules({30, 4})}, {0x11, Rules({31, 6})}}, {Rules({6})}, 0x11},
        {"the first edge", {{0x10, Rules({30, 4})}, {0x11, Rules({31, 6})}}, {}, 0x10},
    };
    for (const Case& c : cases) {
        InputAutomaton* node = InputAutomaton::Create();
        std::vector<InputAutomaton*> targets;
        for (const auto& [key, rules] : c.edges) {
            // The keys of a case start at 0x10 and have no gaps, so a target's position is its key
            // minus 0x10. The check of choice->next relies on this.
            targets.push_back(InputAutomaton::Create());
            node->Add(key, InputTransition{targets.back(), rules, u"x"});
        }
        ListedCustom preferences(c.allowed);
        const auto choice = PlayerCPU::ChooseKey(*node, preferences);
        // Has to stop the test, since the lines below read the value inside the optional.
        ASSERT_TRUE(choice.has_value()) << c.pass;
        EXPECT_EQ(choice->key, c.chosen) << c.pass;
        EXPECT_EQ(choice->next, targets[static_cast<std::size_t>(c.chosen - 0x10)]) << c.pass;
        // Choosing a key looks the preferences up without teaching them anything.
        EXPECT_TRUE(preferences.learnt.empty()) << c.pass;
        // The target nodes have no edges, so there is no key to choose and the result is empty.
        EXPECT_FALSE(PlayerCPU::ChooseKey(*targets.front(), preferences).has_value()) << c.pass;
        // Frees the nodes made by Create, node and targets included, so it has to stay the last
        // step of a round.
        InputAutomaton::DeleteAll();
    }
}

} // namespace
