// A stand-in of the game program for the lobby's launch tests: it records its arguments, tells the
// lobby named by "/lobby" that a round started, and ends when the test says so.
//
// Everything it does happens beside its own file: "arguments.txt" gets one argument a line, then
// "started.txt" says whether the lobby took the notice ("sent" or "not sent"); it ends with exit
// code 0 once a file "quit" appears there (or after two minutes, so that it never outlives a
// failed test for long).
#include "platform/LobbyNoticeChannel.h"
#include "platform/LobbyNoticeSender.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    const std::filesystem::path folder = std::filesystem::canonical("/proc/self/exe").parent_path();
    {
        std::ofstream arguments(folder / "arguments.txt", std::ios::binary);
        for (int i = 1; i < argc; ++i) {
            arguments << argv[i] << '\n';
        }
    }
    std::u16string lobby;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "/lobby") {
            for (const char* c = argv[i + 1]; *c != '\0'; ++c) {
                lobby.push_back(static_cast<unsigned char>(*c));
            }
        }
    }
    const bool sent = platform::LobbyNoticeChannel::OpenSender(lobby)->Send(
        platform::LobbyNoticeChannel::GameStartNotice());
    {
        std::ofstream started(folder / "started.txt.part", std::ios::binary);
        started << (sent ? "sent" : "not sent");
    }
    std::filesystem::rename(folder / "started.txt.part", folder / "started.txt");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!std::filesystem::exists(folder / "quit") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}
