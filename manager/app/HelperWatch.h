// Watches a started helper (Halvine) without blocking: each line it prints on standard output is
// one message, shown as a plain message box captioned with the application title. When the helper
// could not run (pkexec's authorisation was dismissed or refused), that is said too. The GUI polls
// fd() (a QSocketNotifier) and calls Pump when it is readable.
#pragma once

#include "UserDialogs.h"
#include "platform/Launch.h"

#include <string>

namespace tessaly {

// Told when the elevated helper did not run: pkexec ends with 126 when the user dismissed its
// authorisation and with 127 when it was refused or failed.
inline constexpr char kHelperNotRun[] =
    "未能以管理员身份运行Halvine.exe（授权被取消或被拒绝），设置没有改变。";
// Told when the helper could not be started at all (pkexec or the helper is missing).
inline constexpr char kHelperNotStarted[] =
    "无法以管理员身份启动Halvine.exe（找不到pkexec或Halvine.exe），设置没有改变。";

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
    // Collects the ended helper and tells the user when it did not run.
    void ReportExit(UserDialogs& dialogs);

    pid_t pid_;
    int fd_;
    std::string pending_;
};

} // namespace tessaly
