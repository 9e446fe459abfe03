// The programs' one TCP client: a blocking stream socket that connects, sends, receives and closes.
#include "common/foundation/NetworkClientSync.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/SocketCalls.h"
#include "common/foundation/StringHelper.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

using network_error = NetworkHelper::network_error;

std::u16string Code(int code) {
    return IntToString(code);
}

// Closes a socket that failed to connect; a failure is only logged. Returns the errno of the
// failed close, or 0.
int CloseAfterFailure(int fd) {
    if (::close(fd) != 0) {
        // Saved at once, because logging may make system calls that change errno.
        const int error = errno;
        LOG_LINE(kLogFailure, u"closesocket()呼び出しに失敗[" + Code(error) + u"]");
        return error;
    }
    return 0;
}

} // namespace

// One limit serves both for connecting and sending and for receiving.
NetworkClientSync::NetworkClientSync(std::chrono::milliseconds timeout)
    : NetworkClientSync(timeout, timeout) {}

// Negative limits are raised to zero; when both are zero, Connect sets no send or receive limits
// on the socket.
NetworkClientSync::NetworkClientSync(std::chrono::milliseconds timeout,
                                     std::chrono::milliseconds receiveTimeout)
    : timeout_(std::max(timeout, std::chrono::milliseconds::zero())),
      receiveTimeout_(std::max(receiveTimeout, std::chrono::milliseconds::zero())) {}

// Releases a connection still open; Close reports its failures to the log.
NetworkClientSync::~NetworkClientSync() {
    Close();
}

// Drops any earlier connection, then tries the resolved addresses in order until one connects, or
// takes the IPv4 path of ConnectClassic when the address functions are not all present. On return
// socket_ holds a connected socket with its time limits set; otherwise network_error is thrown.
void NetworkClientSync::Connect(const std::u16string& host, int port) {
    // Also leaves socket_ negative, which the check after the address loop relies on to tell that
    // no address connected.
    Close();
    LOG_LINE(kLogDetail, u"接続[" + host + u":" + Code(port) + u"]");
    const NetworkHelper::AddressInfoFunctions functions = NetworkHelper::GetAddressInfoFunctions();
    if (!functions.AllPresent()) {
        ConnectClassic(host, port);
    } else {
        addrinfo hints{};
        // Lets the lookup return both IPv4 and IPv6 addresses.
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        const std::string service = std::to_string(port);
        const int rc = functions.getAddrInfo(ToUtf8(host).c_str(), service.c_str(), &hints, &list);
        if (rc != 0) {
            // getaddrinfo returns its own error codes; EAI_SYSTEM means the cause is in errno,
            // which is read here before logging can change it.
            const std::u16string code = Code(rc == EAI_SYSTEM ? errno : rc);
            LOG_LINE(kLogFailure, u"ホスト情報の取得に失敗しました。getaddrinfo[" + code + u"]");
            throw network_error(GetCommonMessage(107) + u"  getaddrinfo[" + code + u"]");
        }
        // Frees the list on each way out, including the throw below; the loop only borrows its
        // entries.
        const std::unique_ptr<addrinfo, decltype(functions.freeAddrInfo)> owner(list, functions.freeAddrInfo);
        for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
            LOG_LINE(kLogDetail, u"接続先情報 ai_family[" + Code(entry->ai_family) + u"] ai_socktype[" +
                                     Code(entry->ai_socktype) + u"] ai_protocol[" + Code(entry->ai_protocol) +
                                     u"]");
            const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
            if (fd < 0) {
                LOG_LINE(kLogFailure, u"socket()呼び出しに失敗[" + Code(errno) + u"]");
                // One address family may be unavailable on this machine while a later entry still
                // works, so the loop goes on.
                continue;
            }
            LOG_LINE(kLogDetail, u"接続先アドレス-----");
            const auto* bytes = reinterpret_cast<const unsigned char*>(entry->ai_addr);
            LogHexDump(bytes, bytes + entry->ai_addrlen, g_logWriter, u"" __FILE__, __LINE__, kLogDetail);
            LOG_LINE(kLogDetail, u"接続先アドレス-----");
            const int error = socket_calls::ConnectWithin(fd, entry->ai_addr, entry->ai_addrlen, timeout_);
            if (error == 0) {
                // The client owns the descriptor from here on; until now a failed attempt had to
                // close it itself.
                socket_ = fd;
                break;
            }
            LOG_LINE(kLogStep, u"connect()呼び出しに失敗[" + Code(error) + u"]");
            // The result is ignored, as the next address is tried either way.
            CloseAfterFailure(fd);
        }
        if (socket_ < 0) {
            LOG_LINE(kLogFailure, u"全てのconnect呼び出しに失敗");
            throw network_error(GetCommonMessage(107));
        }
        LOG_LINE(kLogDetail, u"接続成功[" + host + u":" + Code(port) + u"]");
    }
    // Covers both connection paths, since ConnectClassic also leaves its socket in socket_. With
    // one limit positive and the other zero, both are still passed on.
    if ((timeout_.count() > 0 || receiveTimeout_.count() > 0) &&
        socket_calls::LimitSendAndReceive(socket_, timeout_, receiveTimeout_) != 0) {
        // Without its time limits the connection could hang its user: give it up.
        const int error = errno;
        Close();
        throw network_error(GetCommonMessage(107) + u" setsockopt[" + Code(error) + u"]");
    }
}

// Connects over IPv4 to the first address found for the host, and throws network_error when a step
// fails. It sets no send or receive limits; Connect does that after it returns.
void NetworkClientSync::ConnectClassic(const std::u16string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        LOG_LINE(kLogFailure, u"socket()呼び出しに失敗[" + Code(error) + u"]");
        throw network_error(GetCommonMessage(107) + u" socket[" + Code(error) + u"]");
    }
    socket_ = fd; // stays with the client until Close when the lookup fails
    std::vector<in_addr> addresses;
    const int lookup = socket_calls::LookUpIPv4(ToUtf8(host), addresses);
    if (lookup != 0) {
        LOG_LINE(kLogFailure, u"gethostbyname呼び出しに失敗[" + Code(lookup) + u"]");
        throw network_error(GetCommonMessage(107) + u" gethostbyname[" + Code(lookup) + u"]");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port goes into the address in network byte order: 80 is stored as the bytes 00 50.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr = addresses.front();
    int error = socket_calls::ConnectWithin(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address,
                                            timeout_);
    if (error != 0) {
        LOG_LINE(kLogFailure, u"connect()呼び出しに失敗[" + Code(error) + u"]");
        // Cleared before the descriptor is closed, so that a later Close cannot close the same
        // number again after the system has given it to another file.
        socket_ = -1;
        // A failed close replaces the connect error in the message; the connect error is already
        // in the log.
        if (const int closeError = CloseAfterFailure(fd); closeError != 0) {
            error = closeError;
        }
        throw network_error(GetCommonMessage(107) + u" connect[" + Code(error) + u"]");
    }
}

// Returns once all the bytes are handed to the system, or throws. A length of zero sends nothing
// but still needs a connection.
void NetworkClientSync::Send(const void* data, int length) {
    if (socket_ < 0) {
        throw network_error(GetCommonMessage(105));
    }
    const char* bytes = static_cast<const char*>(data);
    int sent = 0;
    while (sent < length) {
        // May take fewer bytes than asked, so the loop goes on from the first unsent one.
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(socket_, bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0) {
            // A signal came before anything was sent, so the same piece is tried again.
            if (errno == EINTR) {
                continue;
            }
            const std::u16string code = Code(socket_calls::TransferErrorCode(errno));
            LOG_LINE(kLogFailure, u"送信に失敗しました。send[" + code + u"]");
            throw network_error(GetCommonMessage(109) + u"  send[" + code + u"]");
        }
        sent += static_cast<int>(n);
    }
}

void NetworkClientSync::Send(const std::string& bytes) {
    if (socket_ < 0) {
        throw network_error(GetCommonMessage(105));
    }
    size_t offset = 0;
    // Splits by 1u << 30 bytes: 2.5 times that goes out as two full pieces and a half one. An
    // empty string runs the body once with length zero.
    do {
        // Pieces the int length can carry; one piece for anything the programs send.
        const size_t piece = std::min<size_t>(bytes.size() - offset, 1u << 30);
        Send(bytes.data() + offset, static_cast<int>(piece));
        offset += piece;
    } while (offset < bytes.size());
}

// Blocks until count bytes have arrived or the peer ends its sending side. With count 10, reads of
// 4 and 6 return 10, while 4 and then the end return 4, so a short result means the end of the
// stream. An error throws, and the number of bytes held so far is not reported.
int NetworkClientSync::Receive(char* buffer, int count) {
    if (socket_ < 0) {
        throw network_error(GetCommonMessage(105));
    }
    int held = 0;
    while (held < count) {
        const ssize_t n = ::recv(socket_, buffer + held, static_cast<size_t>(count - held), 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const std::u16string code = Code(socket_calls::TransferErrorCode(errno));
            LOG_LINE(kLogFailure, u"受信に失敗しました。recv[" + code + u"]");
            throw network_error(GetCommonMessage(106) + u"  recv[" + code + u"]");
        }
        // Zero is the peer's orderly end, not an error.
        if (n == 0) {
            break;
        }
        held += static_cast<int>(n);
    }
    return held;
}

// Ends both directions but keeps the descriptor, so a blocked recv returns while Close is still
// needed to release the socket. Does nothing when not connected.
void NetworkClientSync::Shutdown() {
    if (socket_ >= 0 && ::shutdown(socket_, SHUT_RDWR) != 0) {
        LOG_LINE(kLogFailure, u"shutdown() failed.  [" + Code(errno) + u"]");
    }
}

// Can be called repeatedly: without a socket it returns at once. Failures are logged and do not
// stop the later steps, so the descriptor is closed even when the peer has already gone and
// shutdown fails.
void NetworkClientSync::Close() {
    if (socket_ < 0) {
        return;
    }
    if (::shutdown(socket_, SHUT_RDWR) != 0) {
        LOG_LINE(kLogFailure, u"shutdown() failed.  [" + Code(errno) + u"]");
    }
    if (::close(socket_) != 0) {
        LOG_LINE(kLogFailure, u"closesocket() failed.  [" + Code(errno) + u"]");
    }
    // Reset even after a failed close, so the number is not used again; Send and Receive then
    // throw until the next Connect.
    socket_ = -1;
}
