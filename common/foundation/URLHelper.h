// A URL split into scheme, host, port and the path with its query.
#pragma once

#include <cstdint>
#include <string>

// Parse accepts "scheme://[user[:password]@]host[:port][/path][?query][#fragment]". The scheme is
// kept in lower case when it is "http", "https", "ftp" or "file", else left empty; the port is the
// one written or the scheme's default (80, 443, 21; 0 otherwise). A host in brackets (an IPv6
// address) is kept without them. The path always begins with "/"; blanks and control characters
// in it are written as %XX escapes, so that it can stand in a request line as it is.
// A URL without "://", with a port that is not a number from 0 to 65535, or with a blank or a
// control character in its host leaves every part empty (port 0): the connection then fails.
class URLHelper {
public:
    URLHelper() = default;
    virtual ~URLHelper() = default;

    void Parse(const std::u16string& url);

    std::u16string GetScheme() const { return scheme_; }
    std::u16string GetHost() const { return host_; }
    std::u16string GetPath() const { return path_; }

    // The default port of a scheme as Parse keeps it ("http" 80, "https" 443, "ftp" 21), else 0.
    static uint16_t DefaultPort(const std::u16string& scheme);
    // Blanks, control characters and DEL as %XX escapes; everything else as it is.
    static std::u16string EscapeUnsafe(const std::u16string& text);

    // Read directly, as the programs do.
    uint16_t port = 0;

private:
    std::u16string scheme_;
    std::u16string host_;
    std::u16string path_;
};
