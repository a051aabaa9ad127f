// Watches a started helper (Halvine) without blocking: each line it prints on standard output is
// one message, shown as a plain message box captioned with the application title. The GUI polls
// fd() (a QSocketNotifier) and calls Pump when it is readable.
#pragma once

#include "UserDialogs.h"
#include "platform/Launch.h"

#include <string>

namespace tessaly {

class HelperWatch {
public:
    explicit HelperWatch(const platform::Started& started);
    ~HelperWatch();
    HelperWatch(const HelperWatch&) = delete;
    HelperWatch& operator=(const HelperWatch&) = delete;

    int fd() const { return fd_; }
    bool Finished() const { return fd_ < 0; }

    // Reads what the helper printed so far and shows each complete line. Returns false once the
    // helper has closed its output (it has ended); any last unterminated line is shown then.
    bool Pump(UserDialogs& dialogs);
    // Pumps until the helper ends (for the command line and tests).
    void Wait(UserDialogs& dialogs);

private:
    void ShowLines(UserDialogs& dialogs, bool all);

    pid_t pid_;
    int fd_;
    std::string pending_;
};

} // namespace tessaly
