// Killing a process at an exact point of its work: the child runs under ptrace and is killed at
// its n-th system-call stop (each call stops once on entry and once on exit), so a sweep over n
// reaches every step of a save on any machine and file system, whatever their speed.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace trevalo::reliability {

// Where a traced child was when it was killed.
struct StopOutcome {
    int stops = 0;         // system-call stops it went through; all of them if it was not killed
    bool killed = false;   // false: it ended by itself before reaching the stop asked for
    int exitStatus = -1;   // when it ended by itself
    bool renamed = false;  // a rename() of any form had completed
};

inline bool IsRename(long nr) {
#ifdef SYS_rename
    if (nr == SYS_rename) return true;
#endif
#ifdef SYS_renameat
    if (nr == SYS_renameat) return true;
#endif
    return nr == SYS_renameat2;
}

// Forks; the child runs `prepare` untraced, then `traced` under ptrace, then exits with what
// `traced` returned. The parent kills the child at its `killAt`-th system-call stop counted from
// the start of `traced` (never, when the child ends first), and runs `atEntry` with the call's
// number at each call's entry, while the child waits.
inline StopOutcome RunUntilStop(const std::function<void()>& prepare,
                                const std::function<int()>& traced, int killAt,
                                const std::function<void(long)>& atEntry = {}) {
    StopOutcome outcome;
    const pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        int status = 9;
        try {
            prepare();
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(8);
            ::raise(SIGSTOP);
            status = traced();
        } catch (...) {
            status = 7;
        }
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
        if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
        return outcome;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    long lastCall = -1;
    int signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(long{signal}));
        signal = 0;
        if (::waitpid(child, &status, 0) != child) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return outcome;
        }
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        // At an exit stop the call has already done its work, kill or not.
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) >
            0) {
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
                lastCall = static_cast<long>(info.entry.nr);
                if (atEntry) atEntry(lastCall);
            }
            if (info.op == PTRACE_SYSCALL_INFO_EXIT && IsRename(lastCall) && info.exit.rval == 0)
                outcome.renamed = true;
        }
        if (outcome.stops++ == killAt) {
            outcome.killed = true;
            break;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return outcome;
}

}  // namespace trevalo::reliability
