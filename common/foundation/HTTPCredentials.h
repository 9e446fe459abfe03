// The credentials an HTTP client has been given, and where each may go.
#pragma once

#include <map>
#include <optional>
#include <string>

class URLHelper;

// Basic credentials ("Basic " + Base64) kept for the life of one client. A server credential is
// kept for the scheme, host and port it was given for and for the folder of the path (up to its
// last "/"), and goes with every later request inside that folder or below it, never elsewhere. A
// proxy credential is kept for that proxy (host and port) and goes only to it. Hosts are compared
// without regard to case. No lock; one thread at a time.
class HTTPCredentials final {
public:
    // The credential of the narrowest folder that holds `url`; "" when none applies.
    std::u16string ForServer(const URLHelper& url) const;
    // The proxy credential when it was given for this proxy; "" otherwise.
    std::u16string ForProxy(const std::u16string& host, int port) const;

    // Keeps `credential` for the folder of `url` (replacing what that folder had).
    void KeepForServer(const URLHelper& url, const std::u16string& credential);
    // Keeps `credential` as the one proxy credential, for this proxy.
    void KeepForProxy(const std::u16string& host, int port, const std::u16string& credential);

    // "Basic " and the Base64 of the UTF-8 bytes of id ":" password, on one line.
    static std::u16string Basic(const std::u16string& id, const std::u16string& password);
    // The realm of a "Basic realm=" challenge (case aside): the quoted text without its quotes
    // and without any parameters after it, or the rest as it is when not quoted. Nothing for a
    // challenge of another scheme.
    static std::optional<std::u16string> BasicRealm(const std::u16string& challenge);

private:
    // Where a server credential applies.
    struct Scope {
        std::u16string scheme;
        std::u16string host; // lower case
        int port = 0;
        std::u16string folder; // the path up to its last "/"

        bool operator<(const Scope& other) const;
    };
    static Scope ScopeOf(const URLHelper& url);

    std::map<Scope, std::u16string> servers_;
    std::u16string proxy_;
    std::u16string proxyHost_; // lower case
    int proxyPort_ = 0;
};
