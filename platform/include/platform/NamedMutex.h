// A named mutex that marks a running program: an exclusive flock on <RuntimeFolder>/<name>.lock,
// held for the life of the object and released by the kernel when the process ends.
#pragma once

#include <memory>
#include <string>

namespace tessaly::platform {

class NamedMutex {
public:
    enum class Outcome { Created, AlreadyExists, Failed };

    // Takes the mutex when no other process holds it.
    static Outcome Create(const std::string& name, std::unique_ptr<NamedMutex>& out);
    // True when another process holds the mutex.
    static bool Exists(const std::string& name);

    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

private:
    explicit NamedMutex(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace tessaly::platform
