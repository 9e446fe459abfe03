// Starts another program as a child process, without a shell, and waits for it or lets it run.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// One object starts one program once. The child gets the caller's current directory and
// environment, its own session (no controlling terminal), default signal handling, and the null
// device as standard input, output and error; none of the caller's other descriptors reach it.
//
// The object belongs to the thread that made it (no locking). Either Wait for the child, or let the
// object go: a child that is still running then runs on by itself and is reaped by a small
// background thread when it ends, so no ended child is left behind as a zombie. Destruction never
// kills the child and never blocks.
class CommandExec final {
public:
    CommandExec() = default;
    ~CommandExec();
    CommandExec(const CommandExec&) = delete;
    CommandExec& operator=(const CommandExec&) = delete;

    // Starts `program` (a full path; it is never looked up in PATH and never given to a shell) with
    // `arguments` as its argv[1] onwards, each passed as one argument whatever blanks or quotes it
    // holds; argv[0] is the program path. Text is passed as UTF-8.
    // Throws exec_error with common message 102 when the program cannot be started (missing, not
    // executable, a folder) and memory_error "Memory Error." when the arguments cannot be
    // prepared; either failure is logged at level 1 ("Exec: CreateProcess(" command line ")失敗["
    // errno "]" for the start). Throws exec_error "Exec Error." when this object already started a
    // program.
    void Exec(const std::u16string& program, const std::vector<std::u16string>& arguments);

    // Waits without a time limit until the child has ended and returns its exit code (0 to 255), or
    // 128 plus the signal number when a signal ended it. A second call returns the same value at
    // once. -1 when no child was started.
    int Wait();

    // The child's process id while it is known to this object: from a successful Exec on, also
    // after it was waited for; 0 before.
    pid_t GetProcessId() const { return pid_; }

private:
    pid_t pid_ = 0;
    bool waited_ = false;
    int exitCode_ = -1;
};
