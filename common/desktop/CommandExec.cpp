// Starts another program as a child process, without a shell, and waits for it or lets it run.
#include "common/desktop/CommandExec.h"

#include "common/foundation/CommonMessage.h"
#include "common/foundation/StringHelper.h"
#include "common/foundation/exec_error.h"
#include "common/foundation/memory_error.h"
#include "platform/LogWriter.h"
#include "platform/Utf8.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// The message shown when a program cannot be started.
constexpr unsigned int kExecFailedMessage = 102;

// waitpid for one child, retried when a signal interrupts it; -1 on any other failure.
pid_t WaitFor(pid_t pid, int& status, int options) {
    pid_t result;
    do {
        result = ::waitpid(pid, &status, options);
    } while (result < 0 && errno == EINTR);
    return result;
}

int ExitCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return -1;
}

// The file actions and attributes of one start, released when the start is over.
class SpawnSetup final {
public:
    SpawnSetup() {
        actionsReady_ = ::posix_spawn_file_actions_init(&actions_) == 0;
        attributesReady_ = ::posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (actionsReady_) {
            ::posix_spawn_file_actions_destroy(&actions_);
        }
        if (attributesReady_) {
            ::posix_spawnattr_destroy(&attributes_);
        }
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Standard handles on the null device (a child writing much output never blocks on a pipe
    // nobody reads), every other descriptor closed, a session of its own, no blocked signals and
    // default handling of every signal (an ignored SIGPIPE of the caller is not passed on).
    // Returns 0 or the error number of the step that failed.
    int Prepare() {
        if (!actionsReady_ || !attributesReady_) {
            return ENOMEM;
        }
        int error = ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            if (error == 0) {
                error = ::posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", O_WRONLY, 0);
            }
        }
        if (error == 0) {
            error = ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
        }
        sigset_t none;
        sigset_t all;
        sigemptyset(&none);
        sigfillset(&all);
        sigdelset(&all, SIGKILL);
        sigdelset(&all, SIGSTOP);
        if (error == 0) {
            error = ::posix_spawnattr_setsigmask(&attributes_, &none);
        }
        if (error == 0) {
            error = ::posix_spawnattr_setsigdefault(&attributes_, &all);
        }
        if (error == 0) {
            error = ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                                 POSIX_SPAWN_SETSIGDEF);
        }
        return error;
    }

    const posix_spawn_file_actions_t* Actions() const { return &actions_; }
    const posix_spawnattr_t* Attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actionsReady_ = false;
    bool attributesReady_ = false;
};

// Lets a child that still runs be reaped when it ends, without anybody waiting for it.
void ReapInBackground(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            WaitFor(pid, status, 0);
        }).detach();
    } catch (const std::system_error& error) {
        LOG_LINE(kLogFailure, u"~CommandExec: reaper thread failed[" + IntToString(error.code().value()) +
                                  u"] pid[" + IntToString(pid) + u"]");
    }
}

} // namespace

CommandExec::~CommandExec() {
    if (pid_ <= 0 || waited_) {
        return;
    }
    int status = 0;
    if (WaitFor(pid_, status, WNOHANG) == 0) {
        ReapInBackground(pid_);
    }
}

void CommandExec::Exec(const std::u16string& program, const std::vector<std::u16string>& arguments) {
    if (pid_ != 0) {
        throw exec_error();
    }
    std::u16string commandLine;
    std::vector<std::string> texts;
    std::vector<char*> argv;
    try {
        commandLine = program;
        texts.push_back(ToUtf8(program));
        for (const std::u16string& argument : arguments) {
            commandLine += u' ';
            commandLine += argument;
            texts.push_back(ToUtf8(argument));
        }
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
    } catch (const std::bad_alloc&) {
        LOG_LINE(kLogFailure, u"Exec: new失敗");
        throw memory_error();
    }

    SpawnSetup setup;
    int error = setup.Prepare();
    pid_t pid = 0;
    if (error == 0) {
        error = ::posix_spawn(&pid, argv[0], setup.Actions(), setup.Attributes(), argv.data(), environ);
    }
    if (error != 0) {
        LOG_LINE(kLogFailure, u"Exec: CreateProcess(" + commandLine + u")失敗[" + IntToString(error) + u"]");
        throw exec_error(GetCommonMessage(kExecFailedMessage));
    }
    pid_ = pid;
}

int CommandExec::Wait() {
    if (pid_ <= 0) {
        return -1;
    }
    if (!waited_) {
        int status = 0;
        if (WaitFor(pid_, status, 0) == pid_) {
            exitCode_ = ExitCode(status);
        }
        waited_ = true;
    }
    return exitCode_;
}
