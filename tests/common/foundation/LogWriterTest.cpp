// The log file: line format, thresholds, the byte-order mark, hex dumps, concurrent writers.
#include "common/foundation/LogWriterFile.h"
#include "platform/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The file's UTF-16LE text after its byte-order mark, as UTF-8, and whether the mark is there.
std::string ReadLog(const std::string& path, bool* hasBom = nullptr) {
    const std::string bytes = TempDir::ReadFile(path);
    // The size is checked first, so an empty or one-byte file counts as having no mark instead of
    // being indexed past its end.
    const bool bom = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    if (hasBom != nullptr) {
        *hasBom = bom;
    }
    std::u16string text;
    // Decoding starts after the mark when there is one. An odd last byte has no partner and is
    // left out: FF FE 41 00 42 gives the single unit 0x0041.
    for (size_t i = bom ? 2 : 0; i + 1 < bytes.size(); i += 2) {
        // Both bytes go through unsigned char because a plain char may be signed. For 開 (8B 95) a
        // sign-extended 8B would set the upper bits and wipe out the 95, instead of giving 0x958B.
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return ToUtf8(text);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0, pos;
    // Each pass cuts one line and moves start past its CR LF. For "a\r\nb\r\n" start goes 0, 3, 6
    // and ends at the text's size; an unterminated tail would leave it short, fail the check below
    // and not be returned.
    while ((pos = text.find("\r\n", start)) != std::string::npos) {
        lines.push_back(text.substr(start, pos - start));
        start = pos + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

TEST(LogWriterFile, LineFormatAndThreshold) {
    TempDir dir;
    const std::string path = dir / "Quellan.log";
    LogWriterFile log(FromUtf8(path));
    EXPECT_EQ(log.threshold, 2);
    log.Log(u"Sample", 12, u"abc", 3); // above the threshold: no file at all
    EXPECT_FALSE(std::filesystem::exists(path));

    log.Log(u"Sample", 12, u"abc", 2);
    // Raising the threshold on the live writer takes effect for the next call: level 3 now passes
    // and level 4 is still dropped, which leaves two lines.
    log.threshold = 3;
    log.Log(u"game/core/Pellum", 7, u"開始", 3);
    log.Log(u"x", 1, u"dropped", 4);

    bool bom = false;
    const std::vector<std::string> lines = Lines(ReadLog(path, &bom));
    EXPECT_TRUE(bom);
    ASSERT_EQ(lines.size(), 2u);
    // The first bracket must hold this process's id, while the second may hold any number. The
    // brackets are escaped because the text becomes part of a regular expression.
    const std::string ids = "\\[" + std::to_string(::getpid()) + "\\]\\[[0-9]+\\]";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("[0-9]{14}" + ids + "Sample\\(12\\) abc"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("[0-9]{14}" + ids + "game/core/Pellum\\(7\\) 開始")))
        << lines[1];
}

TEST(LogWriterFile, ANewWriterDeletesTheOldLogAndWritesOneMark) {
    TempDir dir;
    const std::string path = dir / "lobby.log";
    TempDir::WriteFile(path, "old content");
    LogWriterFile log(FromUtf8(path));
    // Nothing has been logged yet, so it is the constructor that removes the old file.
    EXPECT_FALSE(std::filesystem::exists(path));
    for (int i = 0; i < 5; ++i) {
        log.Log(u"f", i, u"line", 1);
    }
    const std::string bytes = TempDir::ReadFile(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // The search starts behind the leading mark. The logged text is ASCII, so its UTF-16 bytes
    // cannot form FF FE themselves, and a hit would mean a second mark.
    EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
    EXPECT_EQ(Lines(ReadLog(path)).size(), 5u);
}

TEST(LogWriterFile, ThreadsWritingTheirFirstLinesWriteOneMarkAndWholeLines) {
    TempDir dir;
    const std::string path = dir / "threads.log";
    LogWriterFile log(FromUtf8(path));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The writer is shared by reference, but t is copied because the loop changes it while the
        // threads run.
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 50; ++i) {
                log.Log(u"thread", t, u"0123456789abcdefghijklmnopqrstuvwxyz", 1);
            }
        });
    }
    // The joins must come before the file is read, and before log goes out of scope under the
    // running threads.
    for (auto& th : threads) {
        th.join();
    }
    bool bom = false;
    const std::vector<std::string> lines = Lines(ReadLog(path, &bom));
    EXPECT_TRUE(bom);
    // Eight threads with 50 lines each make 400. The order of lines is left open; torn or mixed
    // lines would fail the full match below.
    ASSERT_EQ(lines.size(), 400u);
    for (const std::string& line : lines) {
        ASSERT_TRUE(std::regex_match(line, std::regex("[0-9]{14}\\[[0-9]+\\]\\[[0-9]+\\]thread\\([0-7]\\) "
                                                      "0123456789abcdefghijklmnopqrstuvwxyz")))
            << line;
    }
}

TEST(LogWriterFile, AnUnwritablePathLosesTheLineSilently) {
    LogWriterFile log(u"/nonexistent-folder/x.log");
    // The test passes if neither the constructor nor this call throws or crashes.
    log.Log(u"f", 1, u"lost", 1);
    SUCCEED();
}

// Collects lines instead of writing them.
class RecordingLog final : public LogWriter {
public:
    void Log(const std::u16string&, int, const std::u16string& text, int level) override {
        if (level <= threshold) {
            lines.push_back(ToUtf8(text));
        }
    }
    std::vector<std::string> lines;
};

TEST(LogHexDump, SixteenBytesALine) {
    struct {
        int count;
        std::vector<std::string> lines;
    } const cases[] = {
        {0, {}},
        {16, {"00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f "}},
        {17, {"00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f ", "10 "}},
        {3, {"00 01 02 "}},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes;
        for (int i = 0; i < c.count; ++i) {
            bytes.push_back(static_cast<unsigned char>(i));
        }
        RecordingLog log;
        // The dump below is logged at level 3, which the starting threshold of 2 would drop.
        log.threshold = 3;
        // The second pointer is one past the last byte, so for a count of 0 both are equal and no
        // line is expected.
        LogHexDump(bytes.data(), bytes.data() + bytes.size(), &log, u"f", 1, 3);
        EXPECT_EQ(log.lines, c.lines) << c.count;
    }
    RecordingLog log;
    const unsigned char ab = 0xAB;
    LogHexDump(&ab, &ab + 1, &log, u"f", 1, 2);
    EXPECT_EQ(log.lines, std::vector<std::string>{"ab "});
    // Emptied so that the last check sees only what the next call adds.
    log.lines.clear();
    LogHexDump(&ab, &ab + 1, &log, u"f", 1, 3); // above the threshold of 2
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
