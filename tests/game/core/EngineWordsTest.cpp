// Word turns: whose proposal becomes everyone's word, the turn across players leaving and replays,
// keys kept across a word change, and words of a network list drawn without holding the game's
// locks.
#include "common/foundation/StringHelper.h"
#include "game/core/GameStateCount.h"
#include "game/core/WordFeed.h"
#include "platform/Utf8.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace engine;
using namespace std::chrono_literals;

// Calls the application's word steps directly, without CreateApplication, so a test decides when a
// turn happens. Decide feeds proposals in as messages and then runs DecideWord once, and the text
// it returns names the player and round that won. The WordFeed tests replace the list with
// GatedProducer, whose draws pass only as the test allows, and the last test holds back a loopback
// server's answer in the same way. Application state is touched under its named locks, and where
// Input and Draw are both needed, Input is taken first.
class EngineWords : public EngineAppFixture {
protected:
    // Every player but the play-along one proposes "<id>/<round>"; then the decision runs.
    std::u16string Decide(int round) {
        // The loop walks a copy of the roster, so handling a message cannot disturb the iteration.
        for (const Player* player : std::vector<Player*>(app_->GetRoster())) {
            if (player->GetId() != PellumApplication::kReplayLocalId) {
                const std::u16string text = Text(player->GetId(), round);
                // The display text differs for each proposal while the reading is the same, so the
                // text alone shows whose proposal was chosen.
                app_->OnGameMessage(player->GetId(), GameMessage::BuildWord(text, u"かき"));
            }
        }
        // Exec stays held until the returned string is built, so the decision and the reading of
        // its result are one step. With no current word the result is empty and matches no Text
        // value.
        NamedLockGuard exec(app_->GetExecLock(), __FILE__);
        app_->DecideWord();
        return app_->GetCurrentWord() != nullptr ? app_->GetCurrentWord()->GetKanji() : u"";
    }
    // Text(5, 0) gives "5/0".
    static std::u16string Text(int id, int round) { return IntToString(id) + u"/" + IntToString(round); }
    void AddRemotes(std::initializer_list<int> ids) {
        for (int id : ids) {
            Player* player = app_->AddPlayer(id, u"p", Player::kRemote);
            // Both locks end with each pass of the loop, so the next AddPlayer runs without them.
            NamedLockGuard input(app_->GetInputLock(), __FILE__);
            NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
            player->SetInputMethod(config->inputMethod, nullptr, nullptr);
        }
    }
};

// The turn follows ascending ids, not the order of joining: 12, 5, 9 join, and 5, 9, 12 are chosen
// before 5 comes round again.
TEST_F(EngineWords, TheTurnGoesRoundTheRosterAndBackToItsStartWhenAPlayerLeaves) {
    AddRemotes({12, 5, 9});
    EXPECT_EQ(Decide(0), Text(5, 0));
    EXPECT_EQ(Decide(1), Text(9, 1));
    EXPECT_EQ(Decide(2), Text(12, 2));
    EXPECT_EQ(Decide(3), Text(5, 3));
    EXPECT_EQ(Decide(4), Text(9, 4));
    // Every player now types the decided word.
    for (const Player* player : app_->GetRoster()) {
        EXPECT_TRUE(player->HasWord());
        EXPECT_EQ(player->GetState(), GameStateCount::GetInstance()) << "before a game's first word";
        int cursor = 0;
        EXPECT_EQ(player->GetGuide(cursor), u"kaki");
    }
    // Round 4 went to 9, so 12 would have been next. The removal sends the turn back to the start
    // instead: round 5 goes to 5 and round 6 to 12.
    app_->RemovePlayer(9);
    EXPECT_EQ(Decide(5), Text(5, 5));
    EXPECT_EQ(Decide(6), Text(12, 6));
}

TEST_F(EngineWords, APlayAlongPlayerOfAReplayNeverHasTheTurnNorIsWaitedFor) {
    config->replayLocal = true;
    app_->SetReplayMode(true);
    app_->SetLocalPlay(true);
    app_->AddReplayLocalPlayer();
    AddRemotes({3, 8});
    // The later checks depend on this: the player that Decide sends no proposal for stands first,
    // where a turn taken simply from the front of the roster would meet it.
    ASSERT_EQ(app_->GetRoster().front()->GetId(), PellumApplication::kReplayLocalId);
    EXPECT_EQ(Decide(0), Text(3, 0));
    EXPECT_EQ(Decide(1), Text(8, 1));
    EXPECT_EQ(Decide(2), Text(3, 2));
    EXPECT_EQ(Decide(3), Text(8, 3));
}

TEST_F(EngineWords, OnlyShiftPressesOutliveAWordChange) {
    app_->AddPlayer(1, u"me", Player::kLocal);
    PlayerPrePlayer& mirror = app_->GetMirror();
    {
        // The braces release Input before Exec is taken below, so this test never nests the two.
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        mirror.AddActions({30, 42}, 0);
        mirror.AddActions({31}, 0);
    }
    {
        NamedLockGuard exec(app_->GetExecLock(), __FILE__);
        app_->NextWord(false);
    }
    NamedLockGuard input(app_->GetInputLock(), __FILE__);
    std::vector<KeyCode> kept;
    mirror.TakeActions(kept);
    // Neither 30 nor 31 survives. 42 was queued once but is expected twice, so the result is not a
    // plain filter of the queued codes.
    EXPECT_EQ(kept, (std::vector<KeyCode>{42, 42}));
    EXPECT_FALSE(mirror.HasActions());
}

// ---------------------------------------------------------------------------------------------
// Words of a network list

// A producer that hands out numbered words, each draw waiting until the test lets it go (or
// failing when told to).
class GatedProducer final : public WordProducer {
public:
    void Load() override {}
    void Clear() override {}
    std::unique_ptr<Word> Next() override {
        std::unique_lock lock(mutex_);
        // The wait gives up the mutex, so Allow and Fail can get in. Testing the condition also
        // covers an Allow made before the draw began.
        changed_.wait(lock, [this] { return allowed_ > drawn_ || failing_; });
        // Draws already allowed come before the failure: after Allow(3) and Fail, words 1 to 3 are
        // still handed out and the fourth draw throws.
        if (allowed_ <= drawn_) {
            throw std::runtime_error("list lost");
        }
        ++drawn_;
        return std::make_unique<Word>(IntToString(drawn_), u"かき");
    }
    int GetCRC() const override { return -2; }

    // Adds to a running total that is never reset, so draws not yet used carry over.
    void Allow(int draws) {
        {
            std::lock_guard lock(mutex_);
            allowed_ += draws;
        }
        changed_.notify_all();
    }
    // Nothing clears the flag, so from here on no draw blocks: it returns an allowed word or
    // throws.
    void Fail() {
        {
            std::lock_guard lock(mutex_);
            failing_ = true;
        }
        changed_.notify_all();
    }

private:
    // Guards the two counts and the flag below; drawn_ never passes allowed_.
    std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
    int drawn_ = 0;
    bool failing_ = false;
};

// Accepts more than count as well, so a test that needs an exact number must check it separately.
bool WaitUntilReady(const std::atomic<int>& ready, int count) {
    return WaitUntil([&] { return ready.load() >= count; }, 5s);
}

TEST(WordFeed, AWorkerKeepsWordsReadyAndPassesItsFailureOnAfterThem) {
    auto owned = std::make_unique<GatedProducer>();
    // Taken before ownership moves into the feed; it is valid only while the feed keeps the
    // producer.
    GatedProducer& producer = *owned;
    std::atomic<int> ready{0};
    WordFeed feed(std::move(owned), true, [&] { ++ready; });
    EXPECT_TRUE(feed.IsAhead());
    EXPECT_EQ(feed.GetCRC(), -2);
    EXPECT_EQ(feed.TryTake(), nullptr) << "nothing drawn yet";
    producer.Allow(3);
    // The worker keeps two words ready, no more.
    ASSERT_TRUE(WaitUntilReady(ready, 2));
    // Three draws are allowed but only two words may be held, so this pause gives a worker that
    // draws too far ahead time to show itself.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ready.load(), 2);
    EXPECT_EQ(feed.TryTake()->GetKanji(), u"1");
    ASSERT_TRUE(WaitUntilReady(ready, 3));
    // Words 2 and 3 are held and the allowance is used up, so the worker's fourth draw throws. The
    // callback counts that too, which is why ready reaches 4 with only three words.
    producer.Fail();
    EXPECT_EQ(feed.TryTake()->GetKanji(), u"2");
    EXPECT_EQ(feed.TryTake()->GetKanji(), u"3");
    ASSERT_TRUE(WaitUntilReady(ready, 4));
    EXPECT_THROW(feed.TryTake(), std::runtime_error);
}

TEST(WordFeed, AFileListIsDrawnInPlace) {
    auto producer = std::make_unique<GatedProducer>();
    // TryTake draws on the calling thread here, so without this allowance the test would block in
    // Next.
    producer->Allow(1);
    WordFeed feed(std::move(producer), false);
    EXPECT_FALSE(feed.IsAhead());
    EXPECT_EQ(feed.TryTake()->GetKanji(), u"1");
}

TEST_F(EngineWords, AListThatGivesNoWordToTypeIsRefusedAndAnEarlyStopIsShown) {
    // What a text editor saves as UTF-8: read as Shift-JIS, it stops in its first line.
    const std::string utf8 = ToUtf8(u"林檎\nりんご\n蜜柑\nみかん\n");
    const auto sjis = [](const std::u16string& text) { return ToNarrow(text, true); };
    struct Case {
        const char* name;
        std::string bytes;
        bool replay;
        std::u16string refusal; // empty: the list is kept
        std::vector<std::u16string> messages;
    };
    const Case cases[] = {
        {"an empty file", "", false, u"ワードが作成できません", {}},
        {"readings that no input method can type",
         sjis(u"漢字\r\n漢字\r\n\r\n日本\r\n日本\r\n"),
         false,
         u"ワードが作成できません",
         {}},
        {"a list saved as UTF-8",
         utf8,
         false,
         u"ワードが作成できません\n1 行目に Shift-JIS "
         u"として読めない文字があるため、そこから後のワードを読み込めませんでした。",
         {}},
        {"a word, then lines saved as UTF-8",
         sjis(u"愛\r\nあい\r\n") + utf8,
         false,
         u"",
         {u"3 行目に Shift-JIS として読めない文字があるため、そこから後のワードを読み込めませんでした。"}},
        {"a word, then a display text without its reading",
         sjis(u"愛\r\nあい\r\n雲\r\n\r\n"),
         false,
         u"",
         {u"3 行目のワードに読みがないため、そこから後のワードを読み込めませんでした。"}},
        {"an empty file in a replay", "", true, u"", {}},
        {"a list saved as UTF-8 in a replay", utf8, true, u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile("list.txt", c.bytes);
        config->SetWord(u"list.txt");
        app_->SetReplayMode(c.replay);
        // The shell is shared by all cases, so messages from the previous one must go first.
        shell_.messages.clear();
        std::u16string refusal;
        try {
            app_->CreateWordProducer();
        } catch (const PellumApplication::word_list_refused& e) {
            refusal = e.what();
        }
        EXPECT_EQ(ToUtf8(refusal), ToUtf8(c.refusal));
        EXPECT_EQ(shell_.messages, c.messages);
        if (!c.refusal.empty()) {
            // The same application takes another list afterwards.
            config->SetWord(u"words.txt");
            // words.txt is the list the fixture wrote in SetUp. Each refused case has replay off,
            // so this load is checked as strictly as the refused one.
            EXPECT_NO_THROW(app_->CreateWordProducer());
        }
    }
}

// The HTTP answer of a word list of one word.
std::string ListAnswer(const std::string& kanji, const std::string& hira) {
    // The length must count the converted bytes: 一 with かき makes 10 in Shift-JIS, line ends
    // included, but 13 in UTF-8.
    const std::string body = ToNarrow(FromUtf8(kanji + "\r\n" + hira + "\r\n"), true);
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(EngineWords, TheNextNetworkListIsFetchedWithoutHoldingTheGamesLocks) {
    // The first list comes at once; the second only when the test says so.
    std::atomic<bool> release{false};
    LoopbackServer server([&](LoopbackServer& self, int fd, int index) {
        self.Record(LoopbackServer::ReadRequest(fd));
        if (index > 0) {
            while (!release) {
                std::this_thread::sleep_for(5ms);
            }
        }
        LoopbackServer::SendAll(fd, ListAnswer(index == 0 ? "一" : "二", "かき"));
    });
    config->SetWord(u"http://127.0.0.1:" + IntToString(server.Port()) + u"/words.txt");
    app_->SetLocalPlay(true);
    app_->AddPlayer(1, u"me", Player::kLocal);
    app_->AddPlayer(2, u"cpu", Player::kCPU);
    app_->CreateWordProducer();

    const auto nextWord = [this] {
        // NextWord is entered with Exec held, so it has to let go of Exec while it waits for a
        // list; otherwise the second task below could not finish.
        NamedLockGuard exec(app_->GetExecLock(), __FILE__);
        app_->NextWord(true);
        return app_->GetCurrentWord()->GetKanji();
    };
    EXPECT_EQ(nextWord(), u"一");
    // The list's end: the next word waits for the second fetch, with every lock free meanwhile.
    std::future<std::u16string> second = std::async(std::launch::async, nextWord);
    EXPECT_EQ(second.wait_for(200ms), std::future_status::timeout);
    std::future<void> other = std::async(std::launch::async, [this] {
        std::vector<std::u16string> names;
        app_->GetPlayerNames(names); // takes "Exec"
        NamedLockGuard input(app_->GetInputLock(), __FILE__);
        NamedLockGuard draw(app_->GetDrawLock(), __FILE__);
    });
    EXPECT_EQ(other.wait_for(5s), std::future_status::ready);
    // The checks since the second fetch began are EXPECTs, so a failed one still reaches this
    // line. Leaving earlier would block in the future's destructor while the server keeps waiting
    // for the flag.
    release = true;
    ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(second.get(), u"二");
}

} // namespace
