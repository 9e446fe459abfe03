// The check of a host address that the lobby server names for joining a match.
#include "lobby/GameAddress.h"

#include <arpa/inet.h>

#include <string>

namespace {

// The length check comes before std::stoi, so the largest value converted is 99999 and it cannot
// overflow. Refusing a leading zero rules out port 0 as well as "080".
bool IsPort(const std::string& text) {
    if (text.empty() || text.size() > 5 || text[0] == '0') {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return std::stoi(text) <= 65535;
}

bool IsIPv4(const std::string& text) {
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIPv6(const std::string& text) {
    in6_addr address{};
    return ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

bool IsHostName(const std::string& text) {
    if (text.empty() || text.size() > 253) {
        return false;
    }
    size_t label = 0;
    // Runs one step past the last character, so the end of the text closes the final label as a
    // dot does.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            // The zero test must come first: it keeps both indexes inside the label. For "ab.c" at
            // i = 2, label is 2 and they read 'b' and 'a'. A trailing dot leaves an empty label
            // and fails.
            if (label == 0 || label > 63 || text[i - 1] == '-' || text[i - label] == '-') {
                return false;
            }
            label = 0;
            continue;
        }
        const char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
        ++label;
    }
    return true;
}

} // namespace

bool GameAddress::IsAcceptable(const std::u16string& address) {
    std::string text;
    for (char16_t c : address) {
        // Also keeps out NUL, at which inet_pton would stop reading, and makes the narrowing cast
        // lossless.
        if (c < 0x21 || c > 0x7E) {
            return false; // blanks, control characters and anything outside printable ASCII
        }
        text.push_back(static_cast<char>(c));
    }
    if (text.empty() || text[0] == '/' || text[0] == '-') {
        return false;
    }
    if (text[0] == '[') {
        const size_t close = text.find(']');
        // For "[::1]:80" close is 4, which leaves "::1" here and ":80" as the rest.
        if (close == std::string::npos || !IsIPv6(text.substr(1, close - 1))) {
            return false;
        }
        const std::string rest = text.substr(close + 1);
        return rest.empty() || (rest[0] == ':' && IsPort(rest.substr(1)));
    }
    const size_t colon = text.find(':');
    if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
        return IsIPv6(text); // a bare IPv6 literal has no port
    }
    // Without a colon the count is npos and the whole text is the host; ":80" gives an empty host,
    // refused below.
    const std::string host = text.substr(0, colon);
    if (colon != std::string::npos && !IsPort(text.substr(colon + 1))) {
        return false;
    }
    return IsIPv4(host) || IsHostName(host);
}
