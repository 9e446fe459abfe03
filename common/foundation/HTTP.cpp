// The programs' HTTP/1.0 client: proxies, redirects, Basic authentication, multipart bodies.
#include "common/foundation/HTTP.h"

#include "common/foundation/Base64Encoder.h"
#include "common/foundation/CommonMessage.h"
#include "common/foundation/KanjiConvert.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/URLHelper.h"
#include "platform/LogWriter.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

#include <exception>
#include <iterator>
#include <tuple>

namespace {

using network_error = NetworkHelper::network_error;

const std::u16string kAuthorizationFailed = u"認証に失敗しました。";
const std::u16string kHttpsRefused = u"https の URL には対応していません。";

// One Shift-JIS character of `bytes`, or an empty text when they are not one.
std::u16string OneCharacter(const std::string& bytes) {
    try {
        std::u16string text = ToWide(bytes, true);
        return text.size() == 1 ? text : std::u16string();
    } catch (const myexception&) {
        return std::u16string();
    }
}

// Response text as Shift-JIS. Where the bytes are not valid Shift-JIS, each character that is
// valid is kept and each byte that is not becomes U+FFFD.
std::u16string DecodeText(const std::string& bytes) {
    try {
        return ToWide(bytes, true);
    } catch (const myexception&) {
    }
    std::u16string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (value < 0x80) {
            text += static_cast<char16_t>(value);
            continue;
        }
        if (i + 1 < bytes.size()) {
            if (const std::u16string pair = OneCharacter(bytes.substr(i, 2)); !pair.empty()) {
                text += pair;
                ++i;
                continue;
            }
        }
        const std::u16string one = OneCharacter(bytes.substr(i, 1));
        text += one.empty() ? u"\uFFFD" : one;
    }
    return text;
}

// "Basic " and the Base64 of the UTF-8 bytes of id ":" password, on one line.
std::u16string BasicCredential(const std::u16string& id, const std::u16string& password) {
    const std::string bytes = ToUtf8(id + u":" + password);
    std::u16string input;
    for (char byte : bytes) {
        input += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    std::u16string encoded;
    Base64Encoder<std::u16string::const_iterator, std::back_insert_iterator<std::u16string>> encoder;
    encoder.Encode(input.begin(), input.end(), std::back_inserter(encoded), true);
    std::u16string credential = u"Basic ";
    for (char16_t c : encoded) {
        if (c != u'\r' && c != u'\n') {
            credential += c;
        }
    }
    return credential;
}

// The folder of a URL path: up to and including the last "/" before any query or fragment.
std::u16string FolderOf(const std::u16string& path) {
    const std::u16string plain = path.substr(0, path.find_first_of(u"?#"));
    const size_t slash = plain.rfind(u'/');
    return slash == std::u16string::npos ? u"/" : plain.substr(0, slash + 1);
}

// The "Host" header of a parsed URL: the host, with ":port" when it is not the scheme's default.
std::u16string HostHeader(const URLHelper& url) {
    std::u16string host = url.GetHost();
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
    const std::u16string lower = ToLower(name);
    return lower == u"authorization" || lower == u"proxy-authorization" || lower == u"set-cookie";
}

} // namespace

bool HTTP::Scope::operator<(const Scope& other) const {
    return std::tie(scheme, host, port, folder) <
           std::tie(other.scheme, other.host, other.port, other.folder);
}

HTTP::~HTTP() = default;

void HTTP::Request(const std::u16string& method, const std::u16string& url) {
    try {
        url_ = url;
        method_ = method;
        responseHeaders_.clear();
        responseBody_.clear();
        static constexpr char16_t kBoundaryCharacters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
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
        LOG_LINE(kLogFailure, u"HTTP: " + std::u16string(error.what()));
        throw network_error(error.what());
    } catch (const std::exception&) {
        Abandon();
        LOG_LINE(kLogFailure, u"HTTP: ホストとの通信に失敗しました。");
        throw network_error(GetCommonMessage(150));
    }
    requestHeaders.clear();
    requestBody.clear();
    parts.clear();
}

void HTTP::Abandon() {
    if (connection_) {
        connection_->Close();
        connection_.reset();
    }
    requestHeaders.clear();
    requestBody.clear();
}

void HTTP::Attempts() {
    for (int attempt = 1;; ++attempt) {
        URLHelper url;
        url.Parse(url_);
        if (url.GetScheme() == u"https") {
            LOG_LINE(kLogFailure, u"HTTP: " + kHttpsRefused);
            throw network_error(kHttpsRefused);
        }
        const bool proxied = !proxyServer.empty();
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
        const std::string body = parts.empty() ? requestBody : MultipartBody();
        if (!parts.empty()) {
            requestHeaders[u"Content-Type"] = u"multipart/form-data; boundary=" + boundary_;
        }
        if (ToUpper(method_) == u"POST" || !body.empty()) {
            requestHeaders[u"Content-Length"] = IntToString(static_cast<int>(body.size()));
        }

        // The credential of the narrowest folder that holds this URL.
        const Scope here{url.GetScheme(), ToLower(url.GetHost()), url.port, FolderOf(url.GetPath())};
        const std::u16string* credential = nullptr;
        size_t matched = 0;
        for (const auto& [scope, value] : credentials_) {
            if (scope.scheme == here.scheme && scope.host == here.host && scope.port == here.port &&
                here.folder.compare(0, scope.folder.size(), scope.folder) == 0 &&
                scope.folder.size() >= matched) {
                credential = &value;
                matched = scope.folder.size();
            }
        }
        if (credential != nullptr) {
            requestHeaders[u"Authorization"] = *credential;
        }
        if (proxied && !proxyCredential_.empty() && proxyCredentialHost_ == ToLower(proxyServer) &&
            proxyCredentialPort_ == proxyPort) {
            requestHeaders[u"Proxy-Authorization"] = proxyCredential_;
        }
        requestHeaders[u"Host"] = HostHeader(url);

        connection_ = std::make_unique<NetworkClientSync>(timeout);
        connection_->Connect(connectHost_, connectPort_);
        SendRequest(body);
        ReceiveResponse();
        connection_->Close();
        connection_.reset();

        if (statusCode == 301 || statusCode == 302) {
            RedirectStep();
        } else if (statusCode == 401 || (statusCode == 407 && proxied)) {
            // Only the proxy itself may ask for proxy credentials.
            AuthorizationStep();
        } else {
            return;
        }
        if (attempt == kMaxAttempts) {
            LOG_LINE(kLogFailure, u"HTTP: データを受信できませんでした。");
            throw network_error(GetCommonMessage(149));
        }
    }
}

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
    connection_->Send(ToNarrow(text, true) + body);
}

void HTTP::ReceiveResponse() {
    received_.clear();
    parsePosition_ = 0;
    char buffer[NetworkClientSync::kReceiveSize];
    for (;;) {
        const int count = connection_->Receive(buffer);
        if (count == 0) {
            break;
        }
        if (received_.size() + static_cast<size_t>(count) > maxResponseSize) {
            LOG_LINE(kLogFailure, u"HTTP: データを受信できませんでした。");
            throw network_error(GetCommonMessage(149));
        }
        received_.append(buffer, static_cast<size_t>(count));
    }
    do {
        // Each response stands alone: a 100 response's headers, like those of earlier attempts,
        // are not part of the final one.
        statusCode = 0;
        statusText_.clear();
        responseHeaders_.clear();
        ParseStatusLine();
        ParseHeaders();
    } while (statusCode == 100);
    responseBody_ = received_.substr(parsePosition_);
}

void HTTP::CutOff() const {
    LOG_LINE(kLogFailure, u"HTTP: ホストとの通信に失敗しました。");
    throw network_error(GetCommonMessage(150));
}

std::string HTTP::TakeUntil(const std::string& stop) {
    const size_t found = received_.find(stop, parsePosition_);
    if (found == std::string::npos) {
        CutOff();
    }
    std::string taken = received_.substr(parsePosition_, found - parsePosition_);
    parsePosition_ = found;
    return taken;
}

void HTTP::ParseStatusLine() {
    const size_t lineEnd = received_.find("\r\n", parsePosition_);
    const size_t blank = received_.find(' ', parsePosition_);
    if (lineEnd == std::string::npos || blank == std::string::npos || blank > lineEnd) {
        CutOff();
    }
    version_ = DecodeText(TakeUntil(" "));
    ++parsePosition_;
    LOG_LINE(kLogStep, u"HTTP: Version[" + version_ + u"]");

    // The code runs to the next blank; a status line without a reason phrase ends after it.
    const size_t codeEnd = received_.find(' ', parsePosition_);
    std::u16string code;
    if (codeEnd != std::string::npos && codeEnd < lineEnd) {
        code = DecodeText(TakeUntil(" "));
        ++parsePosition_;
        statusText_ = DecodeText(TakeUntil("\r\n"));
    } else {
        code = DecodeText(TakeUntil("\r\n"));
    }
    parsePosition_ += 2;
    statusCode = StringToInt(code);
    LOG_LINE(kLogStep, u"HTTP: StatusCode[" + code + u"]");
    LOG_LINE(kLogStep, u"HTTP: Status[" + statusText_ + u"]");
}

void HTTP::ParseHeaders() {
    const auto at = [this](size_t offset) -> int {
        const size_t position = parsePosition_ + offset;
        return position < received_.size() ? static_cast<unsigned char>(received_[position]) : -1;
    };
    const auto atBlank = [&at](size_t offset) { return at(offset) == ' ' || at(offset) == '\t'; };
    const auto atLineEnd = [&at](size_t offset) { return at(offset) == '\r' && at(offset + 1) == '\n'; };

    for (;;) {
        if (at(0) < 0 || at(1) < 0) {
            CutOff();
        }
        if (atLineEnd(0)) {
            parsePosition_ += 2;
            return;
        }
        const std::string name = TakeUntil(":");
        ++parsePosition_;
        // Blanks and tabs before the value; the value may start on a folded line.
        for (;;) {
            if (atBlank(0)) {
                ++parsePosition_;
            } else if (atLineEnd(0) && atBlank(2)) {
                parsePosition_ += 2;
            } else {
                break;
            }
        }
        std::string value = TakeUntil("\r\n");
        parsePosition_ += 2;
        // Folded continuation lines join the value with one blank.
        while (atBlank(0)) {
            while (atBlank(0)) {
                ++parsePosition_;
            }
            const std::string more = TakeUntil("\r\n");
            parsePosition_ += 2;
            if (!more.empty()) {
                value += value.empty() ? more : " " + more;
            }
        }
        const std::u16string headerName = DecodeText(name);
        const std::u16string headerValue = DecodeText(value);
        responseHeaders_[headerName] = headerValue;
        LOG_LINE(kLogStep, u"HTTP: header [" + headerName + u"]=[" +
                               (IsSecretHeader(headerName) ? std::u16string() : headerValue) + u"]");
    }
}

std::u16string HTTP::GetResponseHeader(const std::u16string& name) const {
    const std::u16string wanted = ToLower(name);
    for (const auto& [header, value] : responseHeaders_) {
        if (ToLower(header) == wanted) {
            return value;
        }
    }
    return u"";
}

void HTTP::RedirectStep() {
    url_ = GetResponseHeader(u"Location");
    requestHeaders.erase(u"Content-Length");
    requestHeaders.erase(u"Authorization");
    requestHeaders.erase(u"Proxy-Authorization");
}

void HTTP::AuthorizationStep() {
    LOG_LINE(kLogStep, u"HTTP: 認証");
    if (authorization == nullptr) {
        LOG_LINE(kLogFailure, u"HTTP: 認証に失敗しました。");
        throw network_error(kAuthorizationFailed);
    }
    const bool proxy = statusCode == 407;
    const std::u16string challenge = GetResponseHeader(proxy ? u"Proxy-Authenticate" : u"WWW-Authenticate");
    if (ToLower(challenge.substr(0, 12)) != u"basic realm=") {
        LOG_LINE(kLogFailure, u"HTTP: 認証に失敗しました。");
        throw network_error(GetCommonMessage(151));
    }
    std::u16string realm = challenge.substr(12);
    if (!realm.empty() && realm.front() == u'"') {
        // The quoted text, without its quotes (and without any parameters after it).
        const size_t close = realm.find(u'"', 1);
        realm = realm.substr(1, close == std::u16string::npos ? std::u16string::npos : close - 1);
    }

    std::u16string id;
    std::u16string password;
    if (!authorization->Authorize(realm, id, password)) {
        LOG_LINE(kLogFailure, u"HTTP: 認証に失敗しました。");
        throw network_error(GetCommonMessage(151));
    }
    const std::u16string credential = BasicCredential(id, password);
    if (proxy) {
        proxyCredential_ = credential;
        proxyCredentialHost_ = ToLower(proxyServer);
        proxyCredentialPort_ = proxyPort;
        requestHeaders[u"Proxy-Authorization"] = credential;
    } else {
        URLHelper url;
        url.Parse(url_);
        credentials_[Scope{url.GetScheme(), ToLower(url.GetHost()), url.port, FolderOf(url.GetPath())}] =
            credential;
        requestHeaders[u"Authorization"] = credential;
    }
}
