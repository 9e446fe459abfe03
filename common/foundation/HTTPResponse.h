// What the bytes of an HTTP response hold: its status lines, headers and body, read without I/O.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One response as the server sent it: the bytes the connection received until it closed, split
// into the heads of the interim "100" responses, the final head and the final body. Text (the
// version, the status code and text, header names and values) is Shift-JIS; where the bytes are
// not valid Shift-JIS, each valid character is kept and each byte that is not becomes U+FFFD.
// Plain data; Parse neither logs nor throws.
struct HTTPResponse {
    // The status line and headers of one response.
    struct Head {
        std::u16string version;    // "HTTP/1.0"
        std::u16string code;       // the status code as sent ("200")
        int statusCode = 0;        // its value (0 when it is not a number)
        std::u16string statusText; // the reason phrase; empty when the status line has none
        // Every header in the order received; folded continuation lines are joined to their
        // value with one blank, and the blanks before a value are dropped.
        std::vector<std::pair<std::u16string, std::u16string>> headers;
        bool ended = false; // the empty line after the headers was read
    };

    // Every head whose status line was read, in order: "100" heads first, the final one last.
    std::vector<Head> heads;
    // The bytes after the final head.
    std::string body;
    // True when the final head was read to its end; false when the bytes end inside a status
    // line or inside headers (a cut-off response), or after a "100" head.
    bool complete = false;

    // Reads `bytes`, the whole of what the server sent. Status lines and headers end in CR LF; a
    // status line is the version, a blank, the code, and optionally a blank and the reason phrase.
    static HTTPResponse Parse(std::string_view bytes);
};
