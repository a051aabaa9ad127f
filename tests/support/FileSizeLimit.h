// A full disk for the writes of one test: while it lives, no file of this process grows past
// `bytes`; a write beyond fails with EFBIG as one on a full disk fails with ENOSPC.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace tessaly::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // Otherwise the kernel ends the process at the first write past the limit.
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previousSignal_)(int) = SIG_DFL;
};

} // namespace tessaly::test
