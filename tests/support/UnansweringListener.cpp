// A loopback listener that leaves further connection requests unanswered, as a host that does not
// answer, for tests of connect time limits.
#include "tests/support/UnansweringListener.h"

#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

UnansweringListener::UnansweringListener() {
    listener_ = LoopbackServer::Listen(0, port_);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 3; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(fd);
    }
    // The fillers' handshakes complete in the background.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

UnansweringListener::~UnansweringListener() {
    for (int fd : fillers_) {
        ::close(fd);
    }
    ::close(listener_);
}
