// A scripted TCP server on 127.0.0.1 (ephemeral port) for network tests, answering connections in turn.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One thread accepts connections one after another and runs the script on each (the connection
// is closed when the script returns). Every wait is bounded, and the destructor stops the server
// within a fraction of a second.
class LoopbackServer {
public:
    // Called with the connection's socket and its number (0 for the first connection).
    using Script = std::function<void(LoopbackServer& server, int fd, int index)>;

    // Listens at once; throws std::runtime_error when it cannot.
    explicit LoopbackServer(Script script);

    // A socket listening on 127.0.0.1 at an ephemeral port (stored in `port`) with a queue of
    // `backlog` connections. Throws std::runtime_error when it cannot listen.
    static int Listen(int backlog, int& port);

    // A server that answers the n-th HTTP request with responses[n] (the last one again after the
    // end), recording every request.
    static Script Replies(std::vector<std::string> responses);

    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    bool Stopping() const { return stop_; }
    int Connections() const { return connections_; }

    void Record(const std::string& request);
    std::vector<std::string> Requests() const;

    // Reads one HTTP request: the header section and as many body bytes as its Content-Length
    // says. Gives up after 5 s of silence or when the peer closes.
    static std::string ReadRequest(int fd);
    // Reads until the peer closes, or 5 s of silence.
    static std::string ReadAll(int fd);

    static void SendAll(int fd, const std::string& bytes);

    // Waits until the peer closes the connection or the server stops.
    void WaitForClose(int fd) const;

private:
    // Appends what one receive gives; false after 5 s of silence or when the peer closed.
    static bool ReadSome(int fd, std::string& data);
    static size_t ContentLength(const std::string& head);
    void Run();

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};
