// The producers the game draws from: the choice by path, the network producer against a real
// nginx on a loopback port, and the filter that leaves out readings no input method can type.
#include "common/foundation/HTTP.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/NetworkHelper.h"
#include "common/wordstore/WordProducerFile.h"
#include "game/core/PellumConfig.h"
#include "game/core/TypableReadings.h"
#include "game/core/WordProducerFactory.h"
#include "game/core/WordProducerNetwork.h"
#include "platform/Random.h"
#include "platform/Utf8.h"
#include "tests/support/NetworkTestSupport.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the bytes in which word lists are served and stored here. The JIS case further down passes
// them to ConvertKanji as SJIS.
std::string S(const std::u16string& text) {
    return ToNarrow(text, true);
}

// Takes words by calling Next, which hands over ownership, and writes each as display text, slash,
// reading, for example 月/つき. The producer keeps its position between calls, so a second Draw goes
// on where the first stopped. A count above the list's length runs past its end on purpose. Next
// must return a word, since the result is dereferenced unchecked.
std::vector<std::u16string> Draw(WordProducer& producer, int count) {
    std::vector<std::u16string> words;
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Word> word = producer.Next();
        words.push_back(word->GetKanji() + u"/" + word->GetHira());
    }
    return words;
}

// nginx in one process serving the files of www/ and echoing the request's User-Agent as a word.
class WordServer {
public:
    // Everything nginx writes is pointed into the temporary directory, so it needs no write access
    // to its built-in paths. With daemon and master_process off it stays a single foreground
    // process, the very one ServerProcess started.
    WordServer() {
        const std::string root = dir_.Path().string();
        std::filesystem::create_directories(root + "/www");
        // Writes the configuration once the port is known, then returns the arguments for nginx.
        // Root is captured by value, so the function doesn't depend on the constructor's local
        // variable.
        const auto config = [root](int port) {
            TempDir::WriteFile(
                root + "/nginx.conf",
                "daemon off;\nmaster_process off;\npid " + root + "/nginx.pid;\nerror_log " + root +
                    "/error.log;\nevents { worker_connections 16; }\nhttp {\n  access_log off;\n"
                    "  client_body_temp_path " +
                    root + "/body;\n  proxy_temp_path " + root + "/proxy;\n  fastcgi_temp_path " + root +
                    "/fastcgi;\n  uwsgi_temp_path " + root + "/uwsgi;\n  scgi_temp_path " + root +
                    "/scgi;\n  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " +
                    root +
                    "/www;\n    location = /agent { return 200 \"$http_user_agent\\n"
                    "$http_user_agent\\n\"; }\n  }\n}\n");
            // The -e option matters besides the error_log directive, because nginx opens a log
            // before it has read the configuration.
            return std::vector<std::string>{
                "-p", root, "-c", root + "/nginx.conf", "-e", root + "/error.log"};
        };
        nginx_ = std::make_unique<ServerProcess>("nginx", config, root + "/nginx.out");
    }

    // nginx reads the file from disk for each request, so serving a name again changes what the
    // next fetch returns, with no restart.
    void Serve(const std::string& name, const std::string& bytes) {
        TempDir::WriteFile(dir_.Path().string() + "/www/" + name, bytes);
    }
    // The path is appended directly to the port, so it must begin with a slash.
    std::u16string Url(const std::string& path) const {
        return FromUtf8("http://127.0.0.1:" + std::to_string(nginx_->Port()) + path);
    }

private:
    // Declared before nginx_, so the directory is destroyed after the server object that uses its
    // files.
    TempDir dir_;
    std::unique_ptr<ServerProcess> nginx_;
};

class NetworkWords : public ::testing::Test {
protected:
    NetworkWords() { http_.timeout = std::chrono::milliseconds(5000); }

    // Sets the path but fetches nothing; the test decides when to load. The producer keeps a
    // pointer to the fixture's http_, so it must not outlive the fixture.
    std::unique_ptr<WordProducerNetwork> Producer(const std::string& path) {
        auto producer = std::make_unique<WordProducerNetwork>(&http_);
        producer->SetPath(server_.Url(path));
        return producer;
    }

    NetworkState state_;
    WordServer server_;
    HTTP http_;
};

TEST_F(NetworkWords, AListIsHandedOutInOrderAndFetchedAgainAtItsEnd) {
    server_.Serve("words.txt", S(u"一\r\nいち\r\n二\r\nに\r\n三\r\nさん\r\n"));
    auto producer = Producer("/words.txt");
    producer->Load();
    EXPECT_EQ(producer->GetCount(), 3u);
    EXPECT_EQ(producer->GetCRC(), -2);
    // Three words come from Load and two from the second fetch, which leaves 三 still to be drawn
    // from that second copy.
    EXPECT_EQ(Draw(*producer, 5),
              (std::vector<std::u16string>{u"一/いち", u"二/に", u"三/さん", u"一/いち", u"二/に"}));
    // The list changed on the server: the next fetch, after the last word, brings the new one.
    server_.Serve("words.txt", S(u"四\nよん\n"));
    // The word left over from the earlier fetch still comes first, although the file has already
    // been replaced.
    EXPECT_EQ(Draw(*producer, 1), (std::vector<std::u16string>{u"三/さん"}));
    // The new list has one word, so the second draw already needs another fetch and gives the same
    // word again.
    EXPECT_EQ(Draw(*producer, 2), (std::vector<std::u16string>{u"四/よん", u"四/よん"}));
    producer->Clear();
    EXPECT_EQ(producer->GetCount(), 0u);
}

TEST_F(NetworkWords, LineEndsTextCodesAndTheEndOfTheList) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::u16string> words;
    };
    // A list is read as pairs of lines, display text and then reading. The first incomplete pair
    // stops the reading: in the empty reading case 雪 is lost too, although its own pair is whole.
    const Case cases[] = {
        {"CR LF", S(u"月\r\nつき\r\n花\r\nはな\r\n"), {u"月/つき", u"花/はな"}},
        {"LF", S(u"月\nつき\n花\nはな\n"), {u"月/つき", u"花/はな"}},
        {"JIS is detected",
         ConvertKanji(S(u"月\nつき\n花\nはな\n"), u"SJIS", u"JIS"),
         {u"月/つき", u"花/はな"}},
        {"a display text without reading ends the list", S(u"月\nつき\n花\n"), {u"月/つき"}},
        {"an empty reading ends the list", S(u"月\nつき\n花\n\n雪\nゆき\n"), {u"月/つき"}},
        {"no line end after the last reading", S(u"月\nつき"), {u"月/つき"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.Serve("list.txt", c.body);
        auto producer = Producer("/list.txt");
        producer->Load();
        // Draw stops at the expected number and would not notice a surplus word; the count on the
        // next line does.
        EXPECT_EQ(Draw(*producer, static_cast<int>(c.words.size())), c.words);
        EXPECT_EQ(producer->GetCount(), c.words.size());
    }
    // The request names the game.
    auto agent = Producer("/agent");
    agent->Load();
    // The server answers with the User-Agent on two lines, so the same text becomes both display
    // text and reading.
    EXPECT_EQ(Draw(*agent, 1), (std::vector<std::u16string>{u"Quellan/Quellan"}));
}

TEST_F(NetworkWords, FailuresReleaseTheNetworkAndSayWhy) {
    server_.Serve("one-line.txt", S(u"月\n"));
    server_.Serve("empty.txt", "");
    struct Case {
        const char* name;
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {"a missing list", "/missing.txt", "404 Not Found"},
        {"an empty list", "/empty.txt", "ワードが作成できません"},
        {"a list without a whole word", "/one-line.txt", "ワードが作成できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Started anew for each case, because the failure before it ran Cleanup, and the check
        // after the catch needs something to have been released.
        NetworkHelper::Startup();
        auto producer = Producer(c.path);
        try {
            producer->Load();
            // FAIL returns from the whole test, so the remaining cases don't run if a load
            // succeeds unexpectedly.
            FAIL() << "no exception";
        } catch (const NetworkHelper::network_error& e) {
            EXPECT_EQ(ToUtf8(e.what()), c.text);
        }
        EXPECT_FALSE(NetworkHelper::GetAddressInfoFunctions().AllPresent())
            << "Cleanup ran before the failure left";
        EXPECT_EQ(producer->GetCount(), 0u);
    }
    // A server that is gone: the client's own failure passes on, after Cleanup too.
    NetworkHelper::Startup();
    WordProducerNetwork gone(&http_);
    gone.SetPath(FromUtf8("http://127.0.0.1:" + std::to_string(ServerProcess::FreePort()) + "/w.txt"));
    // Load was not called: Next fetches by itself when it has no words, and so meets the
    // connection failure.
    EXPECT_THROW(gone.Next(), NetworkHelper::network_error);
    EXPECT_FALSE(NetworkHelper::GetAddressInfoFunctions().AllPresent());
}

TEST(WordProducerChoice, AddressesMakeNetworkProducersEverythingElseFileProducers) {
    HTTP http;
    WordProducerFactory factory(&http, nullptr);
    struct Case {
        const char16_t* path;
        bool network;
    };
    const Case cases[] = {
        {u"http://example.org/w.txt", true},
        {u"https://example.org/w.txt", true},
        {u"httpwords.txt", true},
        {u"HTTP://example.org/w.txt", false},
        {u"Http://example.org/w.txt", false},
        {u"word\\http.txt", false},
        {u"htt", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        const std::unique_ptr<WordProducer> producer = factory.Create(c.path);
        EXPECT_EQ(dynamic_cast<WordProducerNetwork*>(producer.get()) != nullptr, c.network);
        EXPECT_EQ(dynamic_cast<WordProducerFile*>(producer.get()) != nullptr, !c.network);
        EXPECT_EQ(producer->GetPath(), u"") << "the caller sets the path";
    }
}

TEST(TypableWords, ReadingsNoInputMethodCanTypeAreNeverDrawn) {
    const TypableReadings readings;
    struct Case {
        const char16_t* reading;
        bool typable;
    };
    // One untypable character spoils the whole reading, as in ねこ☃, and an empty reading passes.
    // The last case is a character outside the basic plane, which takes two char16_t units.
    const Case cases[] = {
        {u"かんじ", true}, {u"きゃっと", true}, {u"ゔぁいおりん", true}, {u"こーひー", true},
        {u"", true},       {u"漢字", false},    {u"ねこ☃", false},       {u"\U0001F600", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.reading));
        EXPECT_EQ(readings.CanType(c.reading), c.typable);
    }
    // Every reading of the shipped list is typable.
    WordProducerFile shipped;
    shipped.SetPath(FromUtf8(std::string(QUELLAN_SOURCE_DIR) + "/assets/word/word.txt"));
    shipped.Load();
    std::size_t words = 0;
    for (std::size_t p = 0; p < shipped.GetPartCount(); ++p) {
        for (const auto& word : shipped.GetPart(p)) {
            EXPECT_TRUE(readings.CanType(word->GetHira())) << ToUtf8(word->GetHira());
            ++words;
        }
    }
    // Without this check the loop above would also pass on a list that loaded no words.
    EXPECT_GT(words, 300u);

    // The game's factory: a file whose untypable words stay in the store but are never drawn.
    TempDir dir;
    TempDir::WriteFile(dir / "w.txt", S(u"猫\nねこ\n雪だるま\n雪\n犬\nいぬ\n"));
    // The path given to Create only selects the kind of producer; the real path has to be set
    // before Load.
    const std::unique_ptr<WordProducer> producer = WordProducerFactory().Create(u"w.txt");
    producer->SetPath(FromUtf8(dir / "w.txt"));
    producer->Load();
    // The cast to a reference throws std::bad_cast if the factory chose another kind. All three
    // words are counted, 雪だるま included.
    EXPECT_EQ(dynamic_cast<WordProducerFile&>(*producer).GetPart(0).size(), 3u);
    // A fixed seed makes the draws repeatable. If the three words were equally likely and
    // unfiltered, 30 draws would miss 雪 with a chance of (2/3)^30, about 1 in 190,000.
    platform::SeedRandom(3);
    for (int i = 0; i < 30; ++i) {
        EXPECT_NE(producer->Next()->GetHira(), u"雪");
    }
    // Drops the shared configuration instance, so that none is carried over into a later test.
    PellumConfig::DeleteInstance();
}

TEST_F(NetworkWords, UntypableWordsAreLeftOutOfAFetchedList) {
    server_.Serve("mixed.txt", S(u"猫\nねこ\n雪だるま\n雪\n犬\nいぬ\n"));
    auto readings = std::make_shared<TypableReadings>();
    // The filter holds the readings through a shared_ptr, so they live as long as any copy of it.
    WordProducerFactory factory(&http_,
                                [readings](const Word& word) { return readings->CanType(word.GetHira()); });
    const std::unique_ptr<WordProducer> producer = factory.Create(server_.Url("/mixed.txt"));
    producer->SetPath(server_.Url("/mixed.txt"));
    producer->Load();
    // Two of the three words pass the filter and keep their order, so the third draw is 猫 again
    // after a new fetch.
    EXPECT_EQ(Draw(*producer, 3), (std::vector<std::u16string>{u"猫/ねこ", u"犬/いぬ", u"猫/ねこ"}));

    server_.Serve("none.txt", S(u"雪だるま\n雪\n"));
    producer->SetPath(server_.Url("/none.txt"));
    // Filtering happens before the list is judged empty, so this fails with the same exception
    // type as an empty file.
    EXPECT_THROW(producer->Load(), NetworkHelper::network_error)
        << "a list of only untypable words gives none";
}

} // namespace
