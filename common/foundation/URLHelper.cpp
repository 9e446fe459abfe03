// A URL split into scheme, host, port and the path with its query.
#include "common/foundation/URLHelper.h"

#include "common/foundation/StringHelper.h"

namespace {

// Cuts a URL into its parts in one pass, working on local copies. Parse clears the members first
// and fills them only after its checks pass, so a rejected URL leaves empty texts and port 0.
// Characters that IsUnsafe picks out reject the URL when they are in the host, but are
// percent-escaped when they are in the path.
bool IsUnsafe(char16_t c) {
    return c <= u' ' || c == 0x7F;
}

} // namespace

// The comparison is case-sensitive; Parse passes the scheme already in lower case.
uint16_t URLHelper::DefaultPort(const std::u16string& scheme) {
    if (scheme == u"http") {
        return 80;
    }
    if (scheme == u"https") {
        return 443;
    }
    if (scheme == u"ftp") {
        return 21;
    }
    return 0;
}

std::u16string URLHelper::EscapeUnsafe(const std::u16string& text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        if (IsUnsafe(c)) {
            escaped += u'%';
            // Two digits are enough because the escaped units are all below 0x80: a space gives
            // %20. A "%" passes unchanged, so existing escapes are not escaped twice.
            escaped += kHex[(c >> 4) & 0x0F];
            escaped += kHex[c & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void URLHelper::Parse(const std::u16string& url) {
    scheme_.clear();
    host_.clear();
    path_.clear();
    port = 0;

    const size_t separator = url.find(u"://");
    if (separator == std::u16string::npos || separator == 0) {
        return;
    }
    const std::u16string scheme = ToLower(url.substr(0, separator));
    const size_t authorityStart = separator + 3;
    // Ending the authority here keeps a ":" or "@" in the path or query from being read as a port
    // or user mark.
    size_t authorityEnd = url.find_first_of(u"/?#", authorityStart);
    if (authorityEnd == std::u16string::npos) {
        authorityEnd = url.size();
    }
    std::u16string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    // User information is dropped up to the last "@": "u:p@h:81" leaves "h:81".
    if (const size_t at = authority.rfind(u'@'); at != std::u16string::npos) {
        authority.erase(0, at + 1);
    }

    std::u16string host;
    std::u16string portText;
    bool hasPort = false;
    // Brackets enclose a host with colons of its own: "[::1]:8080" gives host "::1" and port text
    // "8080".
    if (!authority.empty() && authority.front() == u'[') {
        const size_t close = authority.find(u']');
        if (close == std::u16string::npos) {
            return;
        }
        host = authority.substr(1, close - 1);
        const std::u16string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != u':') {
                return;
            }
            hasPort = true;
            portText = rest.substr(1);
        }
    } else {
        const size_t colon = authority.find(u':');
        host = authority.substr(0, colon);
        if (colon != std::u16string::npos) {
            hasPort = true;
            portText = authority.substr(colon + 1);
        }
    }
    for (char16_t c : host) {
        if (IsUnsafe(c)) {
            return;
        }
    }

    const bool known = scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"file";
    unsigned int number = DefaultPort(scheme);
    if (hasPort && !portText.empty()) {
        // Five digits reach at most 99999, so the sum cannot overflow before the range test.
        if (portText.size() > 5) {
            return;
        }
        number = 0;
        for (char16_t c : portText) {
            if (c < u'0' || c > u'9') {
                return;
            }
            number = number * 10 + (c - u'0');
        }
        if (number > 65535) {
            return;
        }
    }

    std::u16string path = url.substr(authorityEnd);
    if (path.empty() || path.front() != u'/') {
        path.insert(path.begin(), u'/');
    }

    // Another scheme is stored as empty, yet host, port and path are still filled.
    scheme_ = known ? scheme : std::u16string();
    host_ = host;
    port = static_cast<uint16_t>(number);
    path_ = EscapeUnsafe(path);
}
