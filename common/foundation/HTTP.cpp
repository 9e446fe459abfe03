// The programs' HTTP/1.0 client: proxies, redirects, Basic authentication, multipart bodies.
#include "common/foundation/HTTP.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/URLHelper.h"
#include "platform/LogWriter.h"
#include "platform/Random.h"

#include <exception>
#include <optional>

namespace {

using network_error = NetworkHelper::network_error;

const std::u16string kAuthorizationFailed = u"認証に失敗しました。";
const std::u16string kHttpsRefused = u"https の URL には対応していません。";

// The "Host" header of a parsed URL: the host, with ":port" when it is not the scheme's default.
std::u16string HostHeader(const URLHelper& url) {
    std::u16string host = url.GetHost();
    // A colon inside the host marks an IPv6 address; the brackets keep its own colons apart from
    // the one that introduces the port. A plain host such as "example" on port 8080 becomes
    // "example:8080".
    if (host.find(u':') != std::u16string::npos) {
        host.insert(host.begin(), u'[');
        host.push_back(u']');
    }
    if (url.port != URLHelper::DefaultPort(url.GetScheme())) {
        host.push_back(u':');
        host += IntToString(url.port);
    }
    return host;
}

// Header values that are secrets and never go into the log.
bool IsSecretHeader(const std::u16string& name) {
    // Header names are case-insensitive, and callers and servers may spell them in any case, so
    // the comparison is made in lower case.
    const std::u16string lower = ToLower(name);
    return lower == u"authorization" || lower == u"proxy-authorization" || lower == u"set-cookie";
}

} // namespace

HTTP::~HTTP() = default;

// Attempts does the work; this method gives it a clean response and turns what it throws into
// network_error. A network_error passes through as it is, a myexception keeps its text, and any
// other standard exception becomes message 150. Abandon comes before the throw in each handler, so
// the object can take another request.
void HTTP::Request(const std::u16string& method, const std::u16string& url) {
    try {
        url_ = url;
        method_ = method;
        responseHeaders_.clear();
        responseBody_.clear();
        static constexpr char16_t kBoundaryCharacters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
        // The boundary is 27 dashes and 13 random characters, 40 in all, drawn once so that each
        // attempt of a request uses the same one. The remainder by 36 gives indices 0 to 35, which
        // leaves out the array's terminating null.
        boundary_.assign(27, u'-');
        for (int i = 0; i < 13; ++i) {
            boundary_ += kBoundaryCharacters[platform::NextRandom() % 36];
        }
        Attempts();
    } catch (const network_error&) {
        Abandon();
        throw;
    } catch (const myexception& error) {
        Abandon();
        LogAndThrow(u"HTTP: " + std::u16string(error.what()), network_error(error.what()));
    } catch (const std::exception&) {
        Abandon();
        LogAndThrow(u"HTTP: ホストとの通信に失敗しました。", network_error(GetCommonMessage(150)));
    }
    // Emptied only now because a redirect or an authorization sends the same headers, body and
    // parts again. Credentials kept in credentials_ survive for later requests.
    requestHeaders.clear();
    requestBody.clear();
    parts.clear();
}

// The connection is null here when the failure came before connecting, as for an https URL, or
// after the response was read, as when authorization fails.
void HTTP::Abandon() {
    if (connection_) {
        connection_->Close();
        connection_.reset();
    }
    requestHeaders.clear();
    requestBody.clear();
}

void HTTP::Attempts() {
    // The limit is tested only after a response that asks for another attempt. With a limit of 5,
    // four redirects followed by a 200 succeed, while a fifth redirect in a row fails with message
    // 149.
    for (int attempt = 1;; ++attempt) {
        URLHelper url;
        // url_ is parsed anew each time because RedirectStep may have replaced it. The https test
        // below therefore covers redirect targets as well as the caller's URL, and comes before
        // anything is sent.
        url.Parse(url_);
        if (url.GetScheme() == u"https") {
            LogAndThrow(u"HTTP: " + kHttpsRefused, network_error(kHttpsRefused));
        }
        const bool proxied = !proxyServer.empty();
        // Must come before Connect: it also sets connectHost_, connectPort_ and requestPath_ for
        // this attempt.
        const std::string body = PrepareRequest(url, proxied);

        connection_ = std::make_unique<NetworkClientSync>(timeout);
        connection_->Connect(connectHost_, connectPort_);
        SendRequest(body);
        ReceiveResponse();
        // Closed before the status is acted on, so no connection stays open while the
        // authorization provider waits for the user.
        connection_->Close();
        connection_.reset();

        if (statusCode == 301 || statusCode == 302) {
            RedirectStep();
        } else if (statusCode == 401 || (statusCode == 407 && proxied)) {
            // Only the proxy itself may ask for proxy credentials.
            AuthorizationStep();
        } else {
            // Any other status is a result for the caller, not a failure: 404 and 500, but also
            // 303 and 307, and a 407 when no proxy is set.
            return;
        }
        if (attempt == kMaxAttempts) {
            LogAndThrow(u"HTTP: データを受信できませんでした。", network_error(GetCommonMessage(149)));
        }
    }
}

// Runs once per attempt on the same requestHeaders. Assigning through the map replaces an entry of
// the same spelling, so a repeated attempt updates Host or Content-Length instead of sending it
// twice.
std::string HTTP::PrepareRequest(const URLHelper& url, bool proxied) {
    if (proxied) {
        connectHost_ = proxyServer;
        connectPort_ = proxyPort;
        requestPath_ = URLHelper::EscapeUnsafe(url_);
    } else {
        connectHost_ = url.GetHost();
        connectPort_ = url.port;
        requestPath_ = url.GetPath();
    }

    // With parts, the multipart body is what goes out, and what Content-Length counts.
    std::string body = parts.empty() ? requestBody : MultipartBody();
    if (!parts.empty()) {
        requestHeaders[u"Content-Type"] = u"multipart/form-data; boundary=" + boundary_;
    }
    // A POST with an empty body still announces a length of 0, while a GET without a body sends no
    // Content-Length. The method is compared in upper case, so "post" counts too.
    if (ToUpper(method_) == u"POST" || !body.empty()) {
        requestHeaders[u"Content-Length"] = IntToString(static_cast<int>(body.size()));
    }
    // Looked up for the current URL, so after a redirect only a credential kept for the new place
    // is added. When none applies, an Authorization header set by the caller stays.
    if (const std::u16string credential = credentials_.ForServer(url); !credential.empty()) {
        requestHeaders[u"Authorization"] = credential;
    }
    if (proxied) {
        if (const std::u16string credential = credentials_.ForProxy(proxyServer, proxyPort);
            !credential.empty()) {
            requestHeaders[u"Proxy-Authorization"] = credential;
        }
    }
    requestHeaders[u"Host"] = HostHeader(url);
    return body;
}

// The key of each part only decides the order and is not written out, so a form field's name has
// to be in the part's own headers. Part headers are converted to Shift-JIS, but the data is
// appended byte for byte, so binary content is unchanged. The last delimiter carries two extra
// dashes, which end the body.
std::string HTTP::MultipartBody() const {
    std::u16string delimiter = u"--" + boundary_;
    std::string body;
    for (const auto& [name, part] : parts) {
        std::u16string head = delimiter + u"\r\n";
        for (const auto& [header, value] : part.headers) {
            head += header + u": " + value + u"\r\n";
        }
        head += u"\r\n";
        body += ToNarrow(head, true);
        body += part.data;
        body += "\r\n";
    }
    body += ToNarrow(delimiter + u"--\r\n", true);
    return body;
}

void HTTP::SendRequest(const std::string& body) {
    std::u16string text = method_ + u" " + requestPath_ + u" HTTP/1.0\r\n";
    LOG_LINE(kLogStep, u"HTTP: send header begin");
    LOG_LINE(kLogDetail, method_ + u" " + requestPath_ + u" HTTP/1.0");
    for (const auto& [name, value] : requestHeaders) {
        text += name + u": " + value + u"\r\n";
        LOG_LINE(kLogDetail, name + u": " + (IsSecretHeader(name) ? std::u16string() : value));
    }
    text += u"\r\n";
    LOG_LINE(kLogStep, u"HTTP: send header end");
    // The header text is converted before Send is called, so text that has no Shift-JIS form fails
    // the request with nothing sent. The body is not logged.
    connection_->Send(ToNarrow(text, true) + body);
}

void HTTP::ReceiveResponse() {
    std::string received;
    char buffer[NetworkClientSync::kReceiveSize];
    for (;;) {
        const int count = connection_->Receive(buffer);
        // The server's closing of the connection ends the response; a Content-Length header is not
        // consulted.
        if (count == 0) {
            break;
        }
        // Tested before appending, so the buffer never grows past the limit. The count covers
        // status lines and headers too: with a limit of 100 and 90 bytes held, 10 more are
        // accepted and 11 fail.
        if (received.size() + static_cast<size_t>(count) > maxResponseSize) {
            LogAndThrow(u"HTTP: データを受信できませんでした。", network_error(GetCommonMessage(149)));
        }
        received.append(buffer, static_cast<size_t>(count));
    }

    HTTPResponse response = HTTPResponse::Parse(received);
    // Logged before completeness is tested, so the log also shows the heads of a response that was
    // cut off.
    for (const HTTPResponse::Head& head : response.heads) {
        LogHead(head);
    }
    // The fields show the final head, or the last one read when the bytes end inside its headers;
    // none when they end inside a status line.
    statusCode = 0;
    statusText_.clear();
    responseHeaders_.clear();
    const bool cutInHeaders = !response.complete && !response.heads.empty() && !response.heads.back().ended;
    if (response.complete || cutInHeaders) {
        const HTTPResponse::Head& last = response.heads.back();
        statusCode = last.statusCode;
        statusText_ = last.statusText;
        for (const auto& [name, value] : last.headers) {
            // When a name is repeated in the same spelling, the last value wins.
            responseHeaders_[name] = value;
        }
    }
    // Thrown after the fields are set, so the caller can still read the status of a response cut
    // off inside its headers.
    if (!response.complete) {
        LogAndThrow(u"HTTP: ホストとの通信に失敗しました。", network_error(GetCommonMessage(150)));
    }
    responseBody_ = std::move(response.body);
}

void HTTP::LogHead(const HTTPResponse::Head& head) {
    LOG_LINE(kLogStep, u"HTTP: Version[" + head.version + u"]");
    LOG_LINE(kLogStep, u"HTTP: StatusCode[" + head.code + u"]");
    LOG_LINE(kLogStep, u"HTTP: Status[" + head.statusText + u"]");
    for (const auto& [name, value] : head.headers) {
        LOG_LINE(kLogStep, u"HTTP: header [" + name + u"]=[" +
                               (IsSecretHeader(name) ? std::u16string() : value) + u"]");
    }
}

std::u16string HTTP::GetResponseHeader(const std::u16string& name) const {
    // The map is keyed by the exact spelling, so a direct lookup of "Location" would miss
    // "location"; hence the scan.
    const std::u16string wanted = ToLower(name);
    for (const auto& [header, value] : responseHeaders_) {
        if (ToLower(header) == wanted) {
            return value;
        }
    }
    return u"";
}

// Only changes the state that the next attempt reads; Attempts does the sending. Method, body and
// parts stay, so a redirected POST goes out as a POST again. The credentials are removed because
// they were meant for the old URL, and PrepareRequest puts back those that apply to the new one.
void HTTP::RedirectStep() {
    url_ = GetResponseHeader(u"Location");
    requestHeaders.erase(u"Content-Length");
    requestHeaders.erase(u"Authorization");
    requestHeaders.erase(u"Proxy-Authorization");
}

// Obtains a credential and stores it for the next attempt. If it is rejected, the next 401 or 407
// leads here again, and the new answer replaces the kept one until the attempts run out.
void HTTP::AuthorizationStep() {
    LOG_LINE(kLogStep, u"HTTP: 認証");
    if (authorization == nullptr) {
        LogAndThrow(u"HTTP: 認証に失敗しました。", network_error(kAuthorizationFailed));
    }
    const bool proxy = statusCode == 407;
    const std::optional<std::u16string> realm =
        HTTPCredentials::BasicRealm(GetResponseHeader(proxy ? u"Proxy-Authenticate" : u"WWW-Authenticate"));
    std::u16string id;
    std::u16string password;
    // The realm is tested first, so the provider is not asked when the challenge is not Basic.
    if (!realm || !authorization->Authorize(*realm, id, password)) {
        LogAndThrow(u"HTTP: 認証に失敗しました。", network_error(GetCommonMessage(151)));
    }
    const std::u16string credential = HTTPCredentials::Basic(id, password);
    if (proxy) {
        credentials_.KeepForProxy(proxyServer, proxyPort, credential);
        requestHeaders[u"Proxy-Authorization"] = credential;
    } else {
        URLHelper url;
        url.Parse(url_);
        // url_ is the URL that answered 401, which after a redirect is not the one passed to
        // Request.
        credentials_.KeepForServer(url, credential);
        requestHeaders[u"Authorization"] = credential;
    }
}
