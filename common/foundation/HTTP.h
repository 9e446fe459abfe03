// The programs' HTTP/1.0 client: proxies, redirects, Basic authentication, multipart bodies.
#pragma once

#include "common/foundation/HTTPAuthorization.h"
#include "common/foundation/HTTPCredentials.h"
#include "common/foundation/HTTPResponse.h"
#include "common/foundation/NetworkClientSync.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

// One request at a time, each attempt over a fresh blocking connection: the caller fills the
// request headers (and, for a form POST, the request body), calls Request, then reads statusCode,
// GetStatusText, GetResponseHeader and GetResponseBody. An HTTP error status (404, 500...) is no
// failure. Every failure of a request is a NetworkHelper::network_error, and nothing else leaves
// Request. The object takes no lock; one thread at a time.
//
// What goes out (all line ends CR LF): "<method> <path> HTTP/1.0", one "<name>: <value>" line per
// request header in code-unit order, an empty line (all Shift-JIS), then the body as it is. The
// client adds "Host" (with ":port" when the port is not the scheme's default), "Content-Length"
// (for POST, and whenever a body is sent), "Content-Type" for multipart bodies, and the stored
// credentials. Through a proxy the request line names the whole URL.
//
// Credentials: when a server answers 401 (or the proxy 407) with "Basic realm=", the provider is
// asked for an ID and a password and the attempt is repeated with them. They are kept as
// HTTPCredentials says, for as long as the object lives. "https" URLs are refused: nothing would
// protect the credentials and form data.
//
// A request is a loop of attempts: each sends the request over a fresh connection, receives the
// whole response (read by HTTPResponse::Parse), and follows a redirect or an authorization demand
// with the next attempt.
class HTTP final {
public:
    // One part of a multipart/form-data body.
    struct Part {
        std::map<std::u16string, std::u16string> headers;
        std::string data;
    };

    // How many attempts (the first request, redirects and authorizations) one request may make.
    static constexpr int kMaxAttempts = 5;

    HTTP() = default;
    // Deletes an open connection; the provider is not deleted.
    ~HTTP();
    HTTP(const HTTP&) = delete;
    HTTP& operator=(const HTTP&) = delete;

    // Performs the request; see the class comment. On return the response fields hold the final
    // response, and the request headers, body and parts are empty. On failure the request headers
    // and body are emptied (the parts stay). Throws NetworkHelper::network_error:
    //   connect, send, receive failures         NetworkClientSync's texts (105 to 109)
    //   the response ends inside its headers    150
    //   five attempts used up, response too big 149
    //   authentication without a provider       "認証に失敗しました。"
    //   challenge other than Basic, or the prompt cancelled   151
    //   an "https" URL                          "https の URL には対応していません。"
    //   text that cannot be converted to Shift-JIS  the conversion's text
    void Request(const std::u16string& method, const std::u16string& url);

    // The value of the first response header, in name order, whose name equals `name` without
    // regard to case; "" when there is none.
    std::u16string GetResponseHeader(const std::u16string& name) const;
    std::string GetResponseBody() const { return responseBody_; }
    std::u16string GetStatusText() const { return statusText_; }

    // Set by the caller before Request; emptied by every Request.
    std::map<std::u16string, std::u16string> requestHeaders;
    std::string requestBody;
    std::map<std::u16string, Part> parts;

    // The proxy; an empty server means none.
    std::u16string proxyServer;
    int proxyPort = 0;
    // Asked for credentials; not owned, may be null.
    HTTPAuthorization* authorization = nullptr;
    // The status code of the last response; 0 before one.
    int statusCode = 0;
    // The limit on connecting and on each receive of an attempt (NetworkClientSync).
    std::chrono::milliseconds timeout = NetworkClientSync::kDefaultTimeout;
    // The largest response, in bytes, kept in memory; a longer one fails the request (149).
    size_t maxResponseSize = 64u << 20;

private:
    void Attempts();
    // The body of this attempt (the multipart body when there are parts) and the headers the
    // client adds for it: Content-Type, Content-Length, the credentials that apply, Host.
    std::string PrepareRequest(const URLHelper& url, bool proxied);
    std::string MultipartBody() const;
    void SendRequest(const std::string& body);
    void ReceiveResponse();
    // Logs a head's status line and headers (secret values left out), as they were read.
    static void LogHead(const HTTPResponse::Head& head);
    void RedirectStep();
    void AuthorizationStep();
    void Abandon();

    std::unique_ptr<NetworkClientSync> connection_;
    std::map<std::u16string, std::u16string> responseHeaders_;
    std::string responseBody_;
    std::u16string boundary_;
    std::u16string url_;
    std::u16string method_;
    std::u16string connectHost_;
    int connectPort_ = 0;
    std::u16string requestPath_;
    std::u16string statusText_;
    HTTPCredentials credentials_;
};
