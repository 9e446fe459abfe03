// The credentials an HTTP client has been given, and where each may go.
#include "common/foundation/HTTPCredentials.h"

#include "common/foundation/Base64Encoder.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/URLHelper.h"
#include "platform/Utf8.h"

#include <iterator>
#include <tuple>

namespace {

// The folder of a URL path: up to and including the last "/" before any query or fragment.
std::u16string FolderOf(const std::u16string& path) {
    // The query is cut off first because it may contain slashes of its own: "/a/b?x=/c" becomes
    // "/a/b" and then the folder "/a/".
    const std::u16string plain = path.substr(0, path.find_first_of(u"?#"));
    const size_t slash = plain.rfind(u'/');
    return slash == std::u16string::npos ? u"/" : plain.substr(0, slash + 1);
}

} // namespace

// Compares all four fields in turn, so scopes that differ in any one of them are separate keys in
// servers_.
bool HTTPCredentials::Scope::operator<(const Scope& other) const {
    return std::tie(scheme, host, port, folder) <
           std::tie(other.scheme, other.host, other.port, other.folder);
}

HTTPCredentials::Scope HTTPCredentials::ScopeOf(const URLHelper& url) {
    return Scope{url.GetScheme(), ToLower(url.GetHost()), url.port, FolderOf(url.GetPath())};
}

// Among the entries for the same scheme, host and port, the longest folder that begins the URL's
// folder wins. With credentials for "/" and "/docs/", the path "/docs/a/x" gets the second. A
// folder ends in "/", so "/docs/" does not match "/docs2/".
std::u16string HTTPCredentials::ForServer(const URLHelper& url) const {
    const Scope here = ScopeOf(url);
    const std::u16string* credential = nullptr;
    size_t matched = 0;
    for (const auto& [scope, value] : servers_) {
        if (scope.scheme == here.scheme && scope.host == here.host && scope.port == here.port &&
            here.folder.compare(0, scope.folder.size(), scope.folder) == 0 &&
            scope.folder.size() >= matched) {
            credential = &value;
            matched = scope.folder.size();
        }
    }
    return credential != nullptr ? *credential : std::u16string();
}

std::u16string HTTPCredentials::ForProxy(const std::u16string& host, int port) const {
    // An empty proxy_ means that none has been kept.
    return !proxy_.empty() && proxyHost_ == ToLower(host) && proxyPort_ == port ? proxy_ : std::u16string();
}

void HTTPCredentials::KeepForServer(const URLHelper& url, const std::u16string& credential) {
    servers_[ScopeOf(url)] = credential;
}

void HTTPCredentials::KeepForProxy(const std::u16string& host, int port, const std::u16string& credential) {
    proxy_ = credential;
    proxyHost_ = ToLower(host);
    proxyPort_ = port;
}

std::u16string HTTPCredentials::Basic(const std::u16string& id, const std::u16string& password) {
    const std::string bytes = ToUtf8(id + u":" + password);
    std::u16string input;
    for (char byte : bytes) {
        // Each UTF-8 byte becomes one unit from 0 to 255 for the encoder. Without the unsigned
        // step, a byte of 0x80 or more could be sign-extended to 0xFF80 or above.
        input += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    std::u16string encoded;
    Base64Encoder<std::u16string::const_iterator, std::back_insert_iterator<std::u16string>> encoder;
    encoder.Encode(input.begin(), input.end(), std::back_inserter(encoded), true);
    std::u16string credential = u"Basic ";
    for (char16_t c : encoded) {
        // A line break from the encoder would split the header line, so it is dropped. The ID "a"
        // with the password "b" gives "Basic YTpi".
        if (c != u'\r' && c != u'\n') {
            credential += c;
        }
    }
    return credential;
}

std::optional<std::u16string> HTTPCredentials::BasicRealm(const std::u16string& challenge) {
    // The prefix is 12 characters long. A shorter challenge fails this comparison, so the
    // substr(12) below cannot start past the end.
    if (ToLower(challenge.substr(0, 12)) != u"basic realm=") {
        return std::nullopt;
    }
    std::u16string realm = challenge.substr(12);
    if (!realm.empty() && realm.front() == u'"') {
        const size_t close = realm.find(u'"', 1);
        // With "A" in quotes, the closing quote is at index 2 and one character is taken. Without
        // a closing quote, the rest of the text is the realm.
        realm = realm.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    }
    return realm;
}
