// The programs' HTTP/1.0 client: proxies, redirects, Basic authentication, multipart bodies.
#pragma once

#include "common/foundation/HTTPAuthorization.h"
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
// asked for an ID and a password and the attempt is repeated with them. A server credential is
// kept for the scheme, host and port it was given for and for the folder of the path (up to its
// last "/"), and goes with every later request inside that folder or below it, never elsewhere. A
// proxy credential is kept for that proxy (host and port) and goes only to it. Both live as long
// as the object. "https" URLs are refused: nothing would protect the credentials and form data.
class HTTP {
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
    virtual ~HTTP();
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
    // Where a server credential applies.
    struct Scope {
        std::u16string scheme;
        std::u16string host; // lower case
        int port = 0;
        std::u16string folder; // the path up to its last "/"

        bool operator<(const Scope& other) const;
    };

    void Attempts();
    std::string MultipartBody() const;
    void SendRequest(const std::string& body);
    void ReceiveResponse();
    void ParseStatusLine();
    void ParseHeaders();
    void RedirectStep();
    void AuthorizationStep();
    void Abandon();

    std::string TakeUntil(const std::string& stop);
    [[noreturn]] void CutOff() const;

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
    std::u16string version_;
    std::map<Scope, std::u16string> credentials_;
    std::u16string proxyCredential_;
    std::u16string proxyCredentialHost_; // lower case
    int proxyCredentialPort_ = 0;
    std::string received_;
    size_t parsePosition_ = 0;
};
