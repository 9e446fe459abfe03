// The programs' one TCP client: a blocking stream socket that connects, sends, receives and closes.
#pragma once

#include "common/foundation/NetworkHelper.h"

#include <chrono>
#include <string>

// Every failure of Connect, Send and Receive is logged and thrown as NetworkHelper::network_error
// with a common message and the system's error code (an errno value) in decimal:
//   no socket (Send, Receive)          105
//   Connect, lookup                    107 + "  getaddrinfo[" code "]" or " gethostbyname[" code "]"
//   Connect, socket (classic path)     107 + " socket[" code "]"
//   Connect, connect (classic path)    107 + " connect[" code "]"
//   Connect, no address connected      107
//   Send                               109 + "  send[" code "]"
//   Receive                            106 + "  recv[" code "]"
// Connecting to each address, and each single send or receive, waits at most the client's time
// limits; a receive or send that runs out of time fails with the code ETIMEDOUT (110), so a stalled
// peer cannot hang the caller. A peer that closes while we send gives a send failure, never a
// signal. The client takes no lock: one thread calls Connect and Close; once connected, one thread
// may send while another receives, and Shutdown may run beside both.
class NetworkClientSync {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};
    static constexpr int kReceiveSize = 512;

    // `timeout`: the limit on connecting to one address and on each send and receive; zero (or
    // less) leaves them unlimited, for a connection that waits for its peer for as long as the
    // peer is silent.
    explicit NetworkClientSync(std::chrono::milliseconds timeout = kDefaultTimeout);
    // `timeout` limits connecting and each send, `receiveTimeout` each receive; zero (or less)
    // leaves that one unlimited. A connection whose peer may stay silent for long waits without
    // limit only where it reads, and still cannot hang on an unanswering host or a peer that
    // stops reading.
    NetworkClientSync(std::chrono::milliseconds timeout, std::chrono::milliseconds receiveTimeout);
    // Closes the socket.
    virtual ~NetworkClientSync();
    NetworkClientSync(const NetworkClientSync&) = delete;
    NetworkClientSync& operator=(const NetworkClientSync&) = delete;

    // Resolves `host` and connects to the first of its addresses that accepts, through the
    // address-information functions when NetworkHelper::Startup has bound them, else IPv4 only
    // through the host database. A client that is still connected is closed first.
    void Connect(const std::u16string& host, int port);

    // Sends all `length` bytes of `data`, continuing after a partial send; 0 (or less) sends nothing.
    void Send(const void* data, int length);
    // Sends the string's bytes (no terminator).
    void Send(const std::string& bytes);

    // Receives into `buffer` (room for `count` bytes) until it holds `count` bytes or the peer has
    // closed the connection; returns the number held. Less than `count` means the peer closed; 0
    // that it closed with nothing more to send.
    int Receive(char* buffer, int count = kReceiveSize);

    // Shuts the connection down both ways and releases the socket; a client without one does
    // nothing. Failures are only logged.
    void Close();

    // Shuts the connection down both ways but keeps the socket until Close: a Receive blocked in
    // another thread returns as if the peer had closed, a blocked Send fails. The way to wake a
    // thread that waits in Receive without limit. A client without a socket does nothing;
    // failures are only logged.
    void Shutdown();

private:
    void ConnectClassic(const std::u16string& host, int port);

    int socket_ = -1;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds receiveTimeout_;
};
