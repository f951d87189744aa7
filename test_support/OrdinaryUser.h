// Running a piece of a test as an ordinary user: the tests run as root, for whom permission bits
// stop almost nothing, while the faults they look for are an ordinary user's.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace trevalo::test {

// The user and group "nobody" has on Debian.
inline constexpr uid_t kOrdinaryUid = 65534;
inline constexpr gid_t kOrdinaryGid = 65534;

// Runs `run` in a child process as `uid` (root stays root; any other user gets primary group
// kOrdinaryGid, also a member of `extraGroup`) and returns what it returned, or a text starting
// with "child:" when the child could not become that user or did not finish. Assertions belong in
// the caller: the child's are not seen.
inline std::string AsUser(uid_t uid, const std::function<std::string()>& run,
                          gid_t extraGroup = kOrdinaryGid) {
    int fds[2];
    if (::pipe(fds) != 0) return "child: no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "child: no fork";
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        const gid_t groups[] = {extraGroup};
        if (uid != 0 &&
            (::setgroups(1, groups) != 0 || ::setgid(kOrdinaryGid) != 0 || ::setuid(uid) != 0)) {
            result = "child: cannot become an ordinary user";
        } else {
            try {
                result = run();
            } catch (...) {
                result = "child: unexpected exception";
            }
        }
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child: did not finish";
    return result;
}

// The same as kOrdinaryUid.
inline std::string AsOrdinaryUser(const std::function<std::string()>& run,
                                  gid_t extraGroup = kOrdinaryGid) {
    return AsUser(kOrdinaryUid, run, extraGroup);
}

}  // namespace trevalo::test
