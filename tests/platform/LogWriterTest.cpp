// The log writer's own helpers: lines placed at a given source place, and logging a failure that
// is then thrown.
#include "platform/LogWriter.h"
#include "platform/Utf8.h"
#include "platform/myexception.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Checks that LogAndThrow writes one line through the global log writer and then throws the error
// it was given. The error type is local to the test, so catching it by name shows that the
// exception keeps its own type and is not cut down to myexception. One test reads the line back
// with LogCapture, the other takes the writer away.
class test_error final : public myexception {
public:
    explicit test_error(std::u16string text) : myexception(std::move(text)) {}
};

TEST(LogAndThrow, LogsAsALineOfTheCallerThenThrowsTheErrorGiven) {
    struct Case {
        LogLevel level;
        const char* text;
    };
    const Case cases[] = {{kLogFailure, "failed here"}, {kLogStep, "ステップ"}};
    for (const Case& c : cases) {
        LogCapture log;
        int callLine = 0;
        try {
            // Names the line of the call just below, so the two statements must stay adjacent.
            callLine = __LINE__ + 1;
            LogAndThrow(FromUtf8(c.text), test_error(u"thrown"), c.level);
        } catch (const test_error& error) {
            EXPECT_EQ(std::u16string(error.what()), u"thrown");
        }
        const auto lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].level, c.level);
        EXPECT_EQ(lines[0].text, c.text);
        EXPECT_EQ(lines[0].source, __FILE__) << "the caller's file, not the helper's";
        EXPECT_EQ(lines[0].line, callLine);
    }
}

TEST(LogAndThrow, WithoutAWriterItOnlyThrows) {
    LogWriter* const previous = g_logWriter;
    g_logWriter = nullptr;
    EXPECT_THROW(LogAndThrow(u"unlogged", test_error(u"x")), test_error);
    // EXPECT_THROW catches the error itself, so this line is reached and later tests get their
    // writer back.
    g_logWriter = previous;
}

} // namespace
