// A loopback listener that leaves further connection requests unanswered, as a host that does not
// answer, for tests of connect time limits.
#pragma once

#include <vector>

// Listens on 127.0.0.1 with a queue of length 0 and fills the queue with connections of its own,
// so the system drops every further request without an answer. Everything is closed with it.
class UnansweringListener {
public:
    UnansweringListener();
    ~UnansweringListener();
    UnansweringListener(const UnansweringListener&) = delete;
    UnansweringListener& operator=(const UnansweringListener&) = delete;

    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};
