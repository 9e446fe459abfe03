// The lobby protocol's bytes: the messages the client writes, and the reader of the server's
// lines and messages with its limits.
#include "lobby/LobbyMessage.h"
#include "lobby/LobbyMessageReader.h"
#include "tests/lobby/LobbyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A reader over fixed bytes, as a closed connection ends them.
class BytesReader {
public:
    // Each read hands out at most what is left, and 0 once the bytes are used up, which the reader
    // takes as the end of the stream. The callback holds a pointer to this object, so the object
    // has to stay where it was built.
    explicit BytesReader(std::string bytes)
        : bytes_(std::move(bytes)), reader_([this](char* buffer, int count) {
              const int n = static_cast<int>(std::min<size_t>(count, bytes_.size() - at_));
              std::memcpy(buffer, bytes_.data() + at_, static_cast<size_t>(n));
              at_ += static_cast<size_t>(n);
              return n;
          }) {}
    LobbyMessageReader& operator*() { return reader_; }
    LobbyMessageReader* operator->() { return &reader_; }

private:
    // The bytes and the position come before the reader, so they exist before its callback can be
    // used and outlive it.
    std::string bytes_;
    size_t at_ = 0;
    LobbyMessageReader reader_;
};

// The units of a server line: UTF-16 big-endian, ended by CR LF.
std::string Line(const std::u16string& text) {
    return Utf16Be(text + u"\r\n");
}

// A message of whole-length lines whose units together pass the reader's total.
std::string BeyondTotal() {
    // Whole division plus one gives the smallest number of full lines that is sure to pass the
    // total. With a total of 10 and lines of 4 it would be 10 / 4 + 1 = 3 lines, 12 units. Each
    // line by itself is still within its own limit.
    const size_t lines = LobbyMessageReader::kMaxMessageUnits / LobbyMessageReader::kMaxLineUnits + 1;
    std::string bytes = Line(u"system") + Line(FromUtf8(std::to_string(lines)));
    const std::string full = Line(std::u16string(LobbyMessageReader::kMaxLineUnits, u'y'));
    for (size_t i = 0; i < lines; ++i) {
        bytes += full;
    }
    return bytes;
}

// The expected bytes contain zeros, so their length, 8, is given explicitly. The literal is split
// because a "\0" directly before the digit "0" would be read as one octal escape.
TEST(LobbyMessage, TheClientWritesEveryLineWithLfAndTheArgumentCount) {
    // "p" with no arguments: the units of "p", LF, "0", LF and nothing more.
    EXPECT_EQ(LobbyMessage::Encode({u"p"}), std::string("\0p\0\n\0"
                                                        "0\0\n",
                                                        8));
    // The count leaves out the command and includes the empty argument, which still gets its own
    // LF.
    EXPECT_EQ(LobbyMessage::Encode({u"send", u"こんにちは", u""}), Utf16Be(u"send\n2\nこんにちは\n\n"));
    // Without a command nothing is written, not even a count line.
    EXPECT_EQ(LobbyMessage::Encode({}), "");
}

TEST(LobbyMessageReader, ALineEndsAtCrAndTheUnitAfterItIsDroppedUnseen) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // The reader looks for CR alone and drops whatever unit follows. From "ab", CR, "cd" it reads
    // "ab", drops the "c" as if it were the LF, and goes on with "d". An LF without a CR before it
    // is ordinary text.
    const Case cases[] = {
        {"CR LF", Line(u"abc") + Line(u"de"), {u"abc", u"de"}},
        {"LF inside a line", Utf16Be(u"a\nb\r\n"), {u"a\nb"}},
        {"any unit after CR", Utf16Be(u"ab\rXcd\r\n"), {u"ab", u"cd"}},
        {"CR alone eats the next line's first unit", Utf16Be(u"ab\rcd\r\n"), {u"ab", u"d"}},
        {"empty line", Line(u"") + Line(u"x"), {u"", u"x"}},
        {"lone surrogates stay as they came", Utf16Be(u"\xD800z\xDFFF\r\n"), {u"\xD800z\xDFFF"}},
    };
    for (const Case& c : cases) {
        BytesReader reader(c.bytes);
        std::vector<std::u16string> lines;
        std::u16string line;
        // Starts as true, so the expectation in the loop fails unless the reader itself clears it
        // for a line of normal length.
        bool cut = true;
        while (reader->ReadLine(line, cut)) {
            EXPECT_FALSE(cut) << c.name;
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(LobbyMessageReader, AStreamThatEndsInsideALineOrMessageIsNoWholeOne) {
    // The lengths are given because the texts contain zero bytes. The fourth case holds a complete
    // line "a" and then half a unit, so the command is there but the count line is not.
    const std::string cases[] = {
        "",                                               // nothing
        std::string("\0a", 2),                            // inside a line
        std::string("\0a\0\r", 4),                        // CR without the unit after it
        std::string("\0a\0\r\0\n\0", 7),                  // half a unit
        Line(u"system") + Line(u"2") + Line(u"only one"), // an argument missing
    };
    for (const std::string& bytes : cases) {
        BytesReader reader(bytes);
        LobbyMessage message;
        EXPECT_FALSE(reader->ReadMessage(message)) << bytes.size();
    }
}

TEST(LobbyMessageReader, TheCountLineReadsAsADecimalNumber) {
    struct Case {
        std::u16string countLine;
        int count;
        size_t arguments;
    };
    // Leading blanks and a plus sign are accepted, and reading stops at the first character that
    // is no digit; without digits the count is 0. A negative count is kept as it is but reads no
    // arguments.
    const Case cases[] = {
        {u"2", 2, 2},   {u"  2", 2, 2}, {u"+2", 2, 2}, {u"2 lines", 2, 2},
        {u"-3", -3, 0}, {u"", 0, 0},    {u"x", 0, 0},  {u"0", 0, 0},
    };
    for (const Case& c : cases) {
        // The same lines follow every count, so a reader that ran past its count would pick up
        // extra arguments.
        BytesReader reader(Line(u"system") + Line(c.countLine) + Line(u"a") + Line(u"b") + Line(u"next") +
                           Line(u"0"));
        LobbyMessage message;
        ASSERT_TRUE(reader->ReadMessage(message));
        EXPECT_EQ(message.command, u"system");
        EXPECT_EQ(message.count, c.count) << ToUtf8(c.countLine);
        EXPECT_EQ(message.arguments.size(), c.arguments) << ToUtf8(c.countLine);
        EXPECT_TRUE(message.complete);
        // Arguments are numbered from 1, so with two of them Has(3) is the first to be false.
        if (c.arguments == 2) {
            EXPECT_EQ(message.Argument(1), u"a");
            EXPECT_EQ(message.Argument(2), u"b");
            EXPECT_FALSE(message.Has(3));
        }
    }
}

TEST(LobbyMessageReader, LimitsAreCheckedBeforeDataIsKeptAndTheStreamStaysInStep) {
    const std::u16string huge(LobbyMessageReader::kMaxLineUnits + 5000, u'x');
    // A normal message behind each oversized one. It can be read correctly only if the reader has
    // consumed exactly the rejected message.
    const std::string next = Line(u"system") + Line(u"1") + Line(u"after");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a huge argument", Line(u"system") + Line(u"1") + Line(huge)},
        {"a huge command", Line(huge) + Line(u"0")},
        {"a count above the limit reads no argument", Line(u"system") + Line(u"99999999999")},
        {"a message beyond its total", BeyondTotal()},
    };
    for (const Case& c : cases) {
        BytesReader reader(c.bytes + next);
        LobbyMessage message;
        // A message over a limit still counts as read: the result is true, and complete tells that
        // its content was dropped. False is kept for a stream that ends.
        ASSERT_TRUE(reader->ReadMessage(message)) << c.name;
        EXPECT_FALSE(message.complete) << c.name;
        EXPECT_TRUE(message.arguments.empty()) << c.name;
        // The command may survive in part, but never longer than one line may be.
        EXPECT_LE(message.command.size(), LobbyMessageReader::kMaxLineUnits) << c.name;
        // Reads into the same object, so complete has to be set to true again and nothing of the
        // rejected message may remain among the arguments.
        ASSERT_TRUE(reader->ReadMessage(message)) << c.name;
        EXPECT_TRUE(message.complete) << c.name;
        EXPECT_EQ(message.arguments, std::vector<std::u16string>{u"after"}) << c.name;
    }
}

} // namespace
