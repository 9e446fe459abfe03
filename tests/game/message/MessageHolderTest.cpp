// The message holder: recording, iteration and the replay file, against hand-made and hostile files.
#include "game/message/MessageHolder.h"

#include "common/foundation/FileCoderCompress.h"
#include "common/foundation/file_error.h"
#include "common/version/PellumConst.h"
#include "game/message/Rule.h"
#include "platform/Utf8.h"
#include "tests/game/message/ReplayTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

using namespace replay_test;

namespace {

std::string Compress(const std::string& content) {
    std::istringstream in(content);
    std::ostringstream out;
    FileCoderCompress().Encode(in, out);
    return out.str();
}

std::string Inflate(const std::string& file) {
    std::istringstream in(file);
    std::ostringstream out;
    FileCoderCompress().Decode(in, out);
    return out.str();
}

std::string SaveToString(MessageHolder& holder) {
    std::ostringstream out;
    holder.Save(out);
    return out.str();
}

GameMessage Action(int frame, int typing, int real, std::vector<KeyCode> keys) {
    return GameMessage::BuildAction({frame, typing, real, std::move(keys)});
}

class MessageHolderTest : public ::testing::Test {
protected:
    void SetUp() override { Version().SetEffectiveVersion(Version().GetCurrentVersion()); }
    void TearDown() override { Version().SetEffectiveVersion(Version().GetCurrentVersion()); }
    static VersionPellum& Version() { return PellumConst::GetInstance()->GetVersion(); }

    // Loads `file` into `holder`; returns the failure's text, empty when it loaded.
    static std::string LoadText(MessageHolder& holder, const std::string& file) {
        std::istringstream in(file);
        try {
            holder.Load(in);
        } catch (const myexception& e) {
            return ToUtf8(e.what());
        }
        return {};
    }
};

TEST_F(MessageHolderTest, EmptyHolderSavesTheVersionAndItsCheckValue) {
    MessageHolder holder;
    const std::string content = Inflate(SaveToString(holder));
    EXPECT_EQ(content, BigEndian(203) + BigEndian(Crc16X25(BigEndian(203))));
    EXPECT_EQ(content.size(), 8u);

    int sender = 7;
    EXPECT_EQ(holder.Next(sender), nullptr);
    EXPECT_EQ(sender, 0);
}

TEST_F(MessageHolderTest, SavesHeadersBigEndianAndFieldsLittleEndian) {
    MessageHolder holder;
    holder.Add(1, GameMessage::BuildAddPlayer(u"ab"));
    holder.Add(-1, Action(0x01020304, 5, 16, {0x1E, 0x11E}));
    holder.Add(2, GameMessage::BuildDestroyPlayer());

    const std::string expected =
        WithCheck(std::string("\x00\x00\x00\xCB", 4) +
                  // sender 1, kind 4, 8 bytes: 'a', 'b'
                  std::string("\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00\x08"
                              "\x61\x00\x00\x00\x62\x00\x00\x00",
                              20) +
                  // sender -1, kind 0, 20 bytes
                  std::string("\xFF\xFF\xFF\xFF\x00\x00\x00\x00\x00\x00\x00\x14"
                              "\x04\x03\x02\x01\x05\x00\x00\x00\x10\x00\x00\x00"
                              "\x1E\x00\x00\x00\x1E\x01\x00\x00",
                              32) +
                  // sender 2, kind 5, no fields
                  std::string("\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x00", 12));
    EXPECT_EQ(Inflate(SaveToString(holder)), expected);
}

TEST_F(MessageHolderTest, RoundTripsEveryKindExactly) {
    Rule rule;
    rule.winnerMode = 1;
    const std::vector<Entry> recorded = {
        {1, GameMessage::BuildAddPlayer(u"ぷれいやー")}, // Shift-JIS bytes above 0x7F: negative fields
        {-1, GameMessage::BuildAddPlayer(u"me")},
        {1, GameMessage::BuildGameInfo(rule, 0xDEADBEEF, 0x4EB1, true, 203)},
        {1, GameMessage::BuildPlayerInfo(1.5, 3, 2, {123, 121}, {})},
        {1, GameMessage::BuildWord(u"漢字", u"かんじ")},
        {1, Action(0, 0, 0, {})},
        {-1, Action(12, 340, 16, {0x1E, 0x30, 0x11E})},
        {0x7FFFFFFF, Action(13, 0, 17, {})},
        {1, GameMessage::BuildDestroyPlayer()},
    };
    MessageHolder holder;
    for (const Entry& entry : recorded) {
        holder.Add(entry.sender, entry.message);
    }
    const std::string file = SaveToString(holder);

    MessageHolder loaded;
    ASSERT_EQ(LoadText(loaded, file), "");
    const std::vector<Entry> replayed = Drain(loaded);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(replayed[i].sender, recorded[i].sender) << i;
        EXPECT_EQ(replayed[i].message, recorded[i].message) << i;
    }
    // The end keeps answering sender 0 and no message.
    for (int i = 0; i < 2; ++i) {
        int sender = 5;
        EXPECT_EQ(loaded.Next(sender), nullptr);
        EXPECT_EQ(sender, 0);
    }
    // Saving what was loaded gives the same file.
    EXPECT_EQ(SaveToString(loaded), file);

    // Clear empties the holder and the iterator starts again.
    loaded.Clear();
    int sender = 5;
    EXPECT_EQ(loaded.Next(sender), nullptr);
    EXPECT_EQ(sender, 0);
    loaded.Add(9, GameMessage::BuildDestroyPlayer());
    EXPECT_EQ(Drain(loaded).size(), 1u);
}

// Python's zlib reads our file and computes the check value on its own; our loader reads a file
// that Python's zlib compressed at another level.
TEST_F(MessageHolderTest, InteroperatesWithPythonZlib) {
    MessageHolder holder;
    holder.Add(1, GameMessage::BuildAddPlayer(u"ab"));
    for (int frame = 0; frame < 200; ++frame) {
        holder.Add(1, Action(frame, frame * 3, 16, {0x1E + frame % 5}));
    }
    TempDir dir;
    TempDir::WriteFile(dir / "ours.qp", SaveToString(holder));

    std::string expected = BigEndian(203) + Record(1, 4, {0x61, 0x62});
    for (int frame = 0; frame < 200; ++frame) {
        expected += Record(1, 0, {frame, frame * 3, 16, 0x1E + frame % 5});
    }

    const std::string script = "import sys, zlib, struct\n"
                               "d = sys.argv[1]\n"
                               "raw = zlib.decompress(open(d + '/ours.qp', 'rb').read())\n"
                               "crc = 0xFFFF\n"
                               "for b in raw[:-4]:\n"
                               "    crc ^= b\n"
                               "    for _ in range(8):\n"
                               "        crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1\n"
                               "crc ^= 0xFFFF\n"
                               "stored = struct.unpack('>i', raw[-4:])[0]\n"
                               "open(d + '/check.txt', 'w').write('%d %d' % (crc, stored))\n"
                               "open(d + '/content.bin', 'wb').write(raw)\n"
                               "body = struct.pack('>i', 180) + struct.pack('>iii', 3, 3, 16) + \\\n"
                               "    struct.pack('<iiii', 1, 1, 0x61, 0x62)\n"
                               "crc = 0xFFFF\n"
                               "for b in body:\n"
                               "    crc ^= b\n"
                               "    for _ in range(8):\n"
                               "        crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1\n"
                               "body += struct.pack('>i', crc ^ 0xFFFF)\n"
                               "open(d + '/python.qp', 'wb').write(zlib.compress(body, 9))\n";
    TempDir::WriteFile(dir / "interop.py", script);
    const std::string command = "python3 '" + (dir / "interop.py") + "' '" + dir.Path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::string content = TempDir::ReadFile(dir / "content.bin");
    EXPECT_EQ(content.substr(0, content.size() - 4), expected);
    const std::string check = TempDir::ReadFile(dir / "check.txt");
    const std::string crc = std::to_string(Crc16X25(expected));
    EXPECT_EQ(check, crc + " " + crc);

    MessageHolder fromPython;
    ASSERT_EQ(LoadText(fromPython, TempDir::ReadFile(dir / "python.qp")), "");
    const std::vector<Entry> records = Drain(fromPython);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sender, 3);
    EXPECT_EQ(records[0].message, GameMessage::BuildWord(u"a", u"b"));
    EXPECT_EQ(Version().GetVersion(), 180);
}

TEST_F(MessageHolderTest, OlderFileLowersTheEffectiveVersionForLaterSaves) {
    MessageHolder holder;
    ASSERT_EQ(LoadText(holder, Compress(WithCheck(BigEndian(171)))), "");
    EXPECT_EQ(Version().GetVersion(), 171);
    EXPECT_EQ(Inflate(SaveToString(holder)).substr(0, 4), BigEndian(171));

    // A file of a higher version than the effective one never raises it.
    ASSERT_EQ(LoadText(holder, Compress(WithCheck(BigEndian(200)))), "");
    EXPECT_EQ(Version().GetVersion(), 171);
}

TEST_F(MessageHolderTest, NewerVersionIsRefusedBeforeAnyRecord) {
    MessageHolder holder;
    const std::string content = WithCheck(BigEndian(204) + Record(1, 5, {}));
    EXPECT_EQ(
        LoadText(holder, Compress(content)),
        "新しいバージョンで作成されたリプレイデータです。\n最新バージョンのQuellanで再生させて下さい。");
    EXPECT_TRUE(Drain(holder).empty());
    EXPECT_EQ(Version().GetVersion(), 203);
}

// Damaged contents (compressed again, so zlib accepts them): the failure's text and the records
// that stay in the holder.
TEST_F(MessageHolderTest, DamagedContentFailsKeepingTheRecordsReadBefore) {
    const std::string version = BigEndian(203);
    const std::string good = Record(1, 4, {0x61}) + Record(1, 5, {});
    const std::string header = BigEndian(1) + BigEndian(0); // sender and kind of the next record
    std::string flippedField = WithCheck(version + good + Record(1, 0, {1, 2, 3}));
    flippedField[version.size() + good.size() + 12] ^= 0x01; // the first field's lowest byte

    const char* const fileError = "File Error.";
    const char* const invalid = "リプレイデータが不正です。";
    const struct {
        const char* name;
        std::string content;
        const char* text;
        std::size_t kept;
    } cases[] = {
        {"empty content", "", fileError, 0},
        {"version cut short", version.substr(0, 3), fileError, 0},
        {"version without check value", version, fileError, 0},
        {"fields end early", version + good + header + BigEndian(12) + LittleEndian(1), fileError, 2},
        {"length reaching past the end",
         WithCheck(version + good + header + BigEndian(400) + LittleEndian(1)), fileError, 2},
        {"negative length", WithCheck(version + good + header + BigEndian(-4)), invalid, 2},
        {"length no multiple of 4", WithCheck(version + good + header + BigEndian(6) + std::string(6, '\0')),
         invalid, 2},
        {"check value differs", version + good + BigEndian(Crc16X25(version + good) ^ 1), invalid, 2},
        {"a field byte changed", flippedField, invalid, 3},
    };
    for (const auto& c : cases) {
        MessageHolder holder;
        EXPECT_EQ(LoadText(holder, Compress(c.content)), c.text) << c.name;
        EXPECT_EQ(Drain(holder).size(), c.kept) << c.name;
    }
}

// What follows the last whole record, by its length: 4 to 7 bytes begin with the stored check
// value, which is compared with the CRC of the whole content but its last 4 bytes; any other
// length is no check value at all.
TEST_F(MessageHolderTest, TheBytesAfterTheLastRecordDecide) {
    const std::string records = BigEndian(203) + Record(1, 4, {0x61}) + Record(1, 5, {});
    // The check value that a content of `extra` bytes more than its 4 check bytes needs: those
    // first bytes of the check value are zeros (its upper 16 bits).
    const auto checkFor = [&](std::size_t extra) {
        return BigEndian(Crc16X25(records + std::string(extra, '\0')));
    };
    const std::string written = BigEndian(Crc16X25(records)); // what the writer stores

    const char* const fileError = "File Error.";
    const char* const invalid = "リプレイデータが不正です。";
    const struct {
        const char* name;
        std::string tail;
        const char* text; // empty: loads
    } cases[] = {
        {"0 bytes", "", fileError},
        {"3 bytes", written.substr(0, 3), fileError},
        {"4 bytes", written, ""},
        {"4 bytes that differ", BigEndian(Crc16X25(records) ^ 1), invalid},
        {"5 bytes that fit", checkFor(1) + "x", ""},
        {"6 bytes that fit", checkFor(2) + "xy", ""},
        {"6 bytes, a sender and half a kind", BigEndian(1) + BigEndian(0).substr(0, 2), invalid},
        {"7 bytes: the written check value and 3 more", written + "xyz", invalid},
        {"8 bytes: a sender and a kind", BigEndian(1) + BigEndian(0), fileError},
        {"11 bytes: a length cut short", BigEndian(1) + BigEndian(0) + BigEndian(8).substr(0, 3), fileError},
    };
    for (const auto& c : cases) {
        MessageHolder holder;
        EXPECT_EQ(LoadText(holder, Compress(records + c.tail)), c.text) << c.name;
        EXPECT_EQ(Drain(holder).size(), 2u) << c.name;
    }
}

TEST_F(MessageHolderTest, RecordsThatAreNoWellFormedMessageAreLeftOut) {
    const std::string content =
        WithCheck(BigEndian(203) + Record(1, 4, {0x61}) + Record(1, 9, {1, 2}) + // no such kind
                  Record(1, 3, {5, 0, 1}) + // a word whose text runs past its fields
                  Record(2, 0, {1}) +       // an action without its three fields
                  Record(1, 5, {}));
    MessageHolder holder;
    ASSERT_EQ(LoadText(holder, Compress(content)), "");
    const std::vector<Entry> records = Drain(holder);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message.GetKind(), GameMessage::typeAddPlayer);
    EXPECT_EQ(records[1].message.GetKind(), GameMessage::typeDestroyPlayer);
}

TEST_F(MessageHolderTest, DamagedZlibStreamFailsWithZlibsText) {
    MessageHolder holder;
    holder.Add(1, GameMessage::BuildAddPlayer(u"player"));
    for (int frame = 0; frame < 20; ++frame) {
        holder.Add(1, Action(frame, 16, 16, {}));
    }
    const std::string file = SaveToString(holder);

    // No single flipped byte of the stored file loads. Most are caught by zlib (header check,
    // stream structure or the Adler-32 at its end), before any record is taken. A flip that makes
    // the deflate data run on past the end of the file looks to zlib like a file cut short: the
    // content then fails the file's own checks (its length or its check value).
    int caughtByZlib = 0;
    for (std::size_t at = 0; at < file.size(); ++at) {
        std::string damaged = file;
        damaged[at] ^= 0x10;
        MessageHolder loaded;
        std::istringstream in(damaged);
        try {
            loaded.Load(in);
            ADD_FAILURE() << "byte " << at << " loaded";
        } catch (const FileCoder::exec_error& e) {
            ++caughtByZlib;
            EXPECT_NE(e.what()[0], u'\0') << at;
            EXPECT_TRUE(Drain(loaded).empty()) << at;
        } catch (const file_error& e) {
            const std::string text = ToUtf8(e.what());
            EXPECT_TRUE(text == "File Error." || text == "リプレイデータが不正です。") << at << ": " << text;
        }
    }
    EXPECT_GT(caughtByZlib, static_cast<int>(file.size()) / 2);
    std::string lastFlipped = file;
    lastFlipped.back() ^= 0x01;
    MessageHolder loaded;
    EXPECT_EQ(LoadText(loaded, lastFlipped), "incorrect data check");
}

// A file cut short is read as far as its zlib stream goes. Without (a part of) zlib's own
// checksum at its end the content is whole and the replay loads; cut inside the records, the
// content fails the file's own checks and the records before the cut stay.
TEST_F(MessageHolderTest, ACutFileIsReadAsFarAsItGoes) {
    MessageHolder holder;
    holder.Add(1, GameMessage::BuildAddPlayer(u"player"));
    for (int frame = 0; frame < 300; ++frame) {
        holder.Add(1, Action(frame, 16, 16, {0x1E + frame % 7}));
    }
    const std::string file = SaveToString(holder);
    const std::vector<Entry> all = Drain(holder);

    for (std::size_t missing : {1u, 4u}) {
        MessageHolder loaded;
        EXPECT_EQ(LoadText(loaded, file.substr(0, file.size() - missing)), "") << missing;
        const std::vector<Entry> records = Drain(loaded);
        ASSERT_EQ(records.size(), all.size()) << missing;
        EXPECT_EQ(records.back().message, all.back().message) << missing;
    }
    for (std::size_t kept : {file.size() / 4, file.size() / 2}) {
        MessageHolder loaded;
        const std::string text = LoadText(loaded, file.substr(0, kept));
        EXPECT_TRUE(text == "File Error." || text == "リプレイデータが不正です。") << kept << ": " << text;
        const std::vector<Entry> records = Drain(loaded);
        EXPECT_GT(records.size(), 0u) << kept;
        ASSERT_LT(records.size(), all.size()) << kept;
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].sender, all[i].sender) << kept << " " << i;
            EXPECT_EQ(records[i].message, all[i].message) << kept << " " << i;
        }
    }
}

TEST_F(MessageHolderTest, InflatedSizeIsBounded) {
    // A few hundred bytes that inflate to 4 MiB of zeros.
    const std::string bomb = Compress(std::string(std::size_t{4} << 20, '\0'));
    ASSERT_LT(bomb.size(), 8192u);
    MessageHolder holder;
    std::istringstream in(bomb);
    try {
        holder.Load(in, std::size_t{1} << 20);
        ADD_FAILURE() << "loaded";
    } catch (const file_error& e) {
        EXPECT_EQ(ToUtf8(e.what()), "リプレイデータが不正です。");
    }

    // A content of exactly the bound loads.
    std::string content = BigEndian(203);
    while (content.size() + 4 + 16 <= 1000) {
        content += Record(1, 0, {1, 2, 3});
    }
    content = WithCheck(content);
    MessageHolder exact;
    std::istringstream exactIn(Compress(content));
    EXPECT_NO_THROW(exact.Load(exactIn, content.size()));
    std::istringstream overIn(Compress(content));
    EXPECT_THROW(exact.Load(overIn, content.size() - 1), file_error);
}

// Adds from several threads while the holder is saved: every message is recorded once, each
// thread's messages in its order, and a save taken meanwhile loads back whole.
TEST_F(MessageHolderTest, AddsFromSeveralThreadsWhileSaving) {
    constexpr int kThreads = 4;
    constexpr int kMessages = 500;
    MessageHolder holder;
    std::vector<std::thread> threads;
    for (int t = 1; t <= kThreads; ++t) {
        threads.emplace_back([&holder, t] {
            for (int frame = 0; frame < kMessages; ++frame) {
                holder.Add(t, Action(frame, 0, 16, {}));
            }
        });
    }
    const std::string midway = SaveToString(holder);
    for (std::thread& thread : threads) {
        thread.join();
    }

    MessageHolder partial;
    EXPECT_EQ(LoadText(partial, midway), "");

    std::vector<int> next(kThreads + 1, 0);
    int count = 0;
    int sender = 0;
    while (const GameMessage* message = holder.Next(sender)) {
        ASSERT_GE(sender, 1);
        ASSERT_LE(sender, kThreads);
        EXPECT_EQ(message->GetAction().frame, next[sender]++);
        ++count;
    }
    EXPECT_EQ(count, kThreads * kMessages);
}

} // namespace
