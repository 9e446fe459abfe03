// Reading response bytes: status lines, headers folded or odd, interim responses, bodies, and
// bytes that end too early.
#include "common/foundation/HTTPResponse.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// A head as UTF-8, so that a case reads as the bytes it came from.
struct Head {
    std::string version;
    std::string code;
    // The code as a number, 0 when the text is none, as with "abc" below; the text itself stays in
    // code.
    int statusCode;
    std::string statusText;
    // A list of pairs rather than a map, so that order and repeated names take part in the
    // comparison.
    std::vector<std::pair<std::string, std::string>> headers;
    // True once the empty line that closes the head has been read.
    bool ended;

    // EXPECT_EQ on whole vectors of heads needs this; every field counts, ended included.
    bool operator==(const Head&) const = default;
};

// Converts the parsed heads one by one and in order, so that an expected value can be written as
// plain UTF-8 literals.
std::vector<Head> HeadsOf(const HTTPResponse& response) {
    std::vector<Head> heads;
    for (const HTTPResponse::Head& head : response.heads) {
        Head plain{ToUtf8(head.version),
                   ToUtf8(head.code),
                   head.statusCode,
                   ToUtf8(head.statusText),
                   {},
                   head.ended};
        for (const auto& [name, value] : head.headers) {
            plain.headers.emplace_back(ToUtf8(name), ToUtf8(value));
        }
        heads.push_back(plain);
    }
    return heads;
}

// GoogleTest finds this by argument type and prints heads with it when a comparison fails, for
// example "HTTP/1.0 [200=200] [OK] {X: a} open". Without it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Head& head) {
    out << head.version << " [" << head.code << "=" << head.statusCode << "] [" << head.statusText << "]";
    for (const auto& [name, value] : head.headers) {
        out << " {" << name << ": " << value << "}";
    }
    return out << (head.ended ? " ended" : " open");
}

TEST(HTTPResponse, WholeResponsesAreSplitIntoHeadsAndBody) {
    struct Case {
        const char* what;
        std::string bytes;
        // One entry for each head in the bytes: an interim 100 response keeps its own head in
        // front of the final one, and only what follows the last head is body.
        std::vector<Head> heads;
        std::string body;
    };
    // A folded line is joined to the value with a single blank in place of its line break and
    // indent, so "first", " second" and "\tthird" give "first second third"; a value that is still
    // empty gets no blank in front. Trailing blanks stay. Bytes that form no Shift-JIS character
    // each become U+FFFD: "\x81\xff" gives two, and a lead byte at the end of the line gives one.
    // The last case needs the s suffix, because a plain literal would end at its zero byte.
    const Case cases[] = {
        {"status, header, body",
         "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbody",
         {{"HTTP/1.0", "200", 200, "OK", {{"Content-Type", "text/plain"}}, true}},
         "body"},
        {"no reason phrase, no headers, no body",
         "HTTP/1.0 404\r\n\r\n",
         {{"HTTP/1.0", "404", 404, "", {}, true}},
         ""},
        {"a reason phrase with blanks",
         "HTTP/1.1 500 Internal Server Error\r\n\r\n",
         {{"HTTP/1.1", "500", 500, "Internal Server Error", {}, true}},
         ""},
        {"a code that is no number",
         "HTTP/1.0 abc what\r\n\r\n",
         {{"HTTP/1.0", "abc", 0, "what", {}, true}},
         ""},
        {"an interim response before the real one",
         "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\nHTTP/1.1 200 Fine\r\nX-Final: 2\r\n\r\nthe body",
         {{"HTTP/1.1", "100", 100, "Continue", {{"X-Interim", "1"}}, true},
          {"HTTP/1.1", "200", 200, "Fine", {{"X-Final", "2"}}, true}},
         "the body"},
        {"folded, trailing, empty and repeated headers",
         "HTTP/1.0 200\r\n"
         "X-Folded:\r\n  starts on the next line\r\n"
         "X-Continued: first\r\n second\r\n\tthird\r\n"
         "X-Trailing: kept  \r\n"
         "X-Empty:\r\n"
         "X-Twice: 1\r\nX-Twice: 2\r\n"
         "\r\n",
         {{"HTTP/1.0",
           "200",
           200,
           "",
           {{"X-Folded", "starts on the next line"},
            {"X-Continued", "first second third"},
            {"X-Trailing", "kept  "},
            {"X-Empty", ""},
            {"X-Twice", "1"},
            {"X-Twice", "2"}},
           true}},
         ""},
        {"Shift-JIS text, and bytes that are not",
         "HTTP/1.0 200 \x82\xa8\x82\xa9\x82\xb5\r\n"
         "X-Word: \x83\x4e\x83\x47\x83\x89\r\n"
         "X-Bytes: a\x81\xff\x82\xa0z\r\n"
         "X-Kana: \xb1\xb2\x81\r\n\r\n",
         {{"HTTP/1.0",
           "200",
           200,
           "おかし",
           {{"X-Word", "クエラ"}, {"X-Bytes", "a\uFFFD\uFFFDあz"}, {"X-Kana", "ｱｲ\uFFFD"}},
           true}},
         ""},
        {"the body is kept byte for byte",
         "HTTP/1.0 200 OK\r\n\r\n\x82\xa0line\r\n\0\xff"s,
         {{"HTTP/1.0", "200", 200, "OK", {}, true}},
         "\x82\xa0line\r\n\0\xff"s},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = HTTPResponse::Parse(c.bytes);
        EXPECT_TRUE(response.complete) << c.what;
        EXPECT_EQ(HeadsOf(response), c.heads) << c.what;
        EXPECT_EQ(response.body, c.body) << c.what;
    }
}

// Parsing reports a cut-off response through complete and keeps the heads it could read, rather
// than throwing them away.
TEST(HTTPResponse, BytesThatEndTooEarlyLeaveTheResponseIncomplete) {
    struct Case {
        std::string bytes;
        std::vector<Head> heads; // what was read before the end
    };
    // A head appears only once its status line has a line end. A header counts only when its own
    // line is whole and no continuation has begun: after "X: a\r\n" it is kept, but a following "
    // \r" opens a folded line that never ends, so the header is dropped. A lone "\r" opens none,
    // so there it stays. A finished 100 response is still incomplete, since the final response has
    // yet to come.
    const Case cases[] = {
        {"", {}},
        {"HTTP/1.0", {}},
        {"HTTP/1.0 200 OK", {}},
        {"HTTP/1.0\r\n200 OK\r\n\r\n", {}}, // no blank on the status line
        {"HTTP/1.0 200 OK\r\n", {{"HTTP/1.0", "200", 200, "OK", {}, false}}},
        {"HTTP/1.0 200 OK\r\nContent-Type: te", {{"HTTP/1.0", "200", 200, "OK", {}, false}}},
        {"HTTP/1.0 200 OK\r\nContent-Type", {{"HTTP/1.0", "200", 200, "OK", {}, false}}},
        {"HTTP/1.0 200 OK\r\nX: a\r\n", {{"HTTP/1.0", "200", 200, "OK", {{"X", "a"}}, false}}},
        {"HTTP/1.0 200 OK\r\nX: a\r\n \r", {{"HTTP/1.0", "200", 200, "OK", {}, false}}},
        {"HTTP/1.0 200 OK\r\nX: a\r\n\r", {{"HTTP/1.0", "200", 200, "OK", {{"X", "a"}}, false}}},
        {"HTTP/1.1 100 Continue\r\n\r\n", {{"HTTP/1.1", "100", 100, "Continue", {}, true}}},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nX: 1\r\n",
         {{"HTTP/1.1", "100", 100, "Continue", {}, true},
          {"HTTP/1.1", "200", 200, "OK", {{"X", "1"}}, false}}},
    };
    for (const Case& c : cases) {
        const HTTPResponse response = HTTPResponse::Parse(c.bytes);
        EXPECT_FALSE(response.complete) << c.bytes;
        EXPECT_EQ(HeadsOf(response), c.heads) << c.bytes;
        // No case gets past a final head, so there must be no body, not even leftover bytes.
        EXPECT_EQ(response.body, "") << c.bytes;
    }
}

} // namespace
