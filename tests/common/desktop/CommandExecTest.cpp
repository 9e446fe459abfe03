// Starting programs: failures with message 102, what the child inherits and what it does not,
// children that write much output, exit codes, and no zombie for a child nobody waits for.
#include "common/desktop/CommandExec.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/exec_error.h"
#include "platform/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::u16string kShell = u"/bin/sh";

// Runs the test body with `folder` as the process's current directory, putting the old one back.
class CurrentDirectory final {
public:
    explicit CurrentDirectory(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentDirectory() { std::filesystem::current_path(old_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::filesystem::path old_;
};

// The state letter of process `pid` ('R', 'S', 'Z' for an ended child nobody reaped...), or 0
// when no such process exists any more.
char ProcessState(pid_t pid) {
    // A child reaped between the opening of its stat file and the reading fails the reading
    // ("No such process"): that is a child gone too.
    std::string stat;
    try {
        stat = TempDir::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::exception&) {
        return '\0';
    }
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '\0';
}

// Waits for the child in the background, at most 30 s, so that a hang fails the test instead of
// stopping the test program; the child is killed then.
int BoundedWait(CommandExec& exec) {
    auto waited = std::async(std::launch::async, [&exec] { return exec.Wait(); });
    if (waited.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ::kill(exec.GetProcessId(), SIGKILL);
        ADD_FAILURE() << "the child did not end within 30 s";
    }
    return waited.get();
}

TEST(CommandExec, AProgramThatCannotBeStartedFailsWithMessage102AndLogsTheCommandLine) {
    TempDir dir;
    TempDir::WriteFile(dir / "notes.txt", "#!/bin/sh\n");
    struct Case {
        std::string program;
        int error;
    };
    const Case cases[] = {
        {dir / "missing", ENOENT},
        {dir / "notes.txt", EACCES}, // no execute permission
        {dir.Path().string(), EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        LogCapture log;
        CommandExec exec;
        try {
            exec.Exec(FromUtf8(c.program), {u"/lobby", u"12 34"});
            ADD_FAILURE() << "started";
        } catch (const exec_error& error) {
            EXPECT_EQ(std::u16string(error.what()), GetCommonMessage(102));
        }
        EXPECT_EQ(log.Texts(kLogFailure),
                  std::vector<std::string>{"Exec: CreateProcess(" + c.program + " /lobby 12 34)失敗[" +
                                           std::to_string(c.error) + "]"});
        EXPECT_EQ(exec.GetProcessId(), 0);
        EXPECT_EQ(exec.Wait(), -1);
    }
}

TEST(CommandExec, TheChildSeesTheCallersDirectoryAndEnvironmentAndEachArgumentWhole) {
    TempDir dir;
    const CurrentDirectory inside(dir.Path());
    ::setenv("QUELLAN_EXEC_TEST", "値 and blanks", 1);
    CommandExec exec;
    exec.Exec(kShell, {u"-c", u"printf '%s\\n' \"$(pwd -P)\" \"$QUELLAN_EXEC_TEST\" \"$#\" \"$1\" > seen.txt",
                       u"sh", u"replay\\a b.qp \"quoted\" $HOME;*"});
    ::unsetenv("QUELLAN_EXEC_TEST");
    EXPECT_GT(exec.GetProcessId(), 0);
    EXPECT_EQ(BoundedWait(exec), 0);
    EXPECT_EQ(TempDir::ReadFile(dir / "seen.txt"),
              std::filesystem::canonical(dir.Path()).string() +
                  "\n値 and blanks\n1\nreplay\\a b.qp \"quoted\" $HOME;*\n");
}

TEST(CommandExec, TheChildStartsAfreshWithNullHandlesNoOtherDescriptorsAndDefaultSignals) {
    TempDir dir;
    const int open = ::open((dir / "open.txt").c_str(), O_WRONLY | O_CREAT, 0600); // no close-on-exec
    ASSERT_EQ(::dup2(open, 50), 50);
    ::close(open);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t old;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);

    CommandExec exec;
    // The masks are read first, by the shell's own builtins: once the shell has started a
    // program it clears its own mask, and while it starts one it blocks every signal.
    exec.Exec(kShell, {u"-c",
                       u"exec 3>\"$1\"; while IFS= read -r l; do case $l in SigBlk:*|SigIgn:*)"
                       u" echo \"$l\" >&3;; esac; done </proc/$$/status;"
                       u" fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); echo \"$fds\" >&3;"
                       u" [ -e /proc/$$/fd/50 ] && echo inherited >&3;"
                       u" [ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && echo own session >&3; exit 0",
                       u"sh", FromUtf8(dir / "seen.txt")});
    ::signal(SIGPIPE, oldPipe);
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(50);
    EXPECT_EQ(BoundedWait(exec), 0);
    std::istringstream seen(TempDir::ReadFile(dir / "seen.txt"));
    std::string line;
    // Signals 1 to 31; the C library keeps two of the real-time ones for itself.
    for (const char* mask : {"SigBlk:", "SigIgn:"}) {
        std::getline(seen, line);
        std::istringstream fields(line);
        std::string name;
        unsigned long long bits = ~0ull;
        fields >> name >> std::hex >> bits;
        EXPECT_EQ(name, mask);
        EXPECT_EQ(bits & 0x7FFFFFFFu, 0u) << "signals " << mask;
    }
    for (const char* expected : {"/dev/null", "/dev/null", "/dev/null", "own session"}) {
        std::getline(seen, line);
        EXPECT_EQ(line, expected);
    }
}

TEST(CommandExec, AChildWritingMuchOutputDoesNotHang) {
    CommandExec exec;
    exec.Exec(kShell, {u"-c", u"head -c 204800 /dev/zero; head -c 204800 /dev/zero >&2; exit 7"});
    EXPECT_EQ(BoundedWait(exec), 7);
}

TEST(CommandExec, WaitGivesHowTheChildEndedAndGivesItAgain) {
    struct Case {
        std::u16string script;
        int code;
    };
    const Case cases[] = {
        {u"exit 0", 0},
        {u"exit 3", 3},
        {u"kill -TERM $$", 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.script));
        CommandExec exec;
        exec.Exec(kShell, {u"-c", c.script});
        EXPECT_EQ(BoundedWait(exec), c.code);
        EXPECT_EQ(exec.Wait(), c.code);
        EXPECT_THROW(exec.Exec(kShell, {u"-c", u"exit 0"}), exec_error) << "one object starts one program";
    }
}

TEST(CommandExec, AChildNobodyWaitsForIsReapedWhenItEnds) {
    // Ended before the object goes: reaped at once.
    pid_t pid = 0;
    {
        CommandExec exec;
        exec.Exec(kShell, {u"-c", u"exit 0"});
        pid = exec.GetProcessId();
        ASSERT_TRUE(WaitUntil([&] { return ProcessState(pid) == 'Z'; }));
    }
    EXPECT_EQ(ProcessState(pid), '\0');

    // Still running when the object goes: it runs on, and is reaped when it ends.
    TempDir dir;
    {
        CommandExec exec;
        exec.Exec(kShell,
                  {u"-c", u"while [ ! -e \"$1\" ]; do sleep 0.01; done", u"sh", FromUtf8(dir / "go")});
        pid = exec.GetProcessId();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(ProcessState(pid), '\0') << "the child was stopped with its object";
    EXPECT_NE(ProcessState(pid), 'Z');
    TempDir::WriteFile(dir / "go", "");
    EXPECT_TRUE(WaitUntil([&] { return ProcessState(pid) == '\0'; })) << "state " << ProcessState(pid);
}

} // namespace
