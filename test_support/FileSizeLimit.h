// A write that runs into a file size limit fails half-way, as on a full disk: the way the tests
// make a save fail on POSIX systems, whoever runs them (root ignores permissions, not this limit).
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace trevalo::test {

// Files of the process can grow to `bytes` while this lives; writing more fails with EFBIG instead
// of ending the process.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
        if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) throw std::runtime_error("getrlimit");
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) throw std::runtime_error("setrlimit");
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    void (*previousHandler_)(int);
    rlimit previous_{};
};

}  // namespace trevalo::test
