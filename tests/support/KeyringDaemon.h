// A real Secret Service for tests: a gnome-keyring-daemon on a private session bus, and a watch
// on that bus for the keyring turning to the desktop's prompter (the program of its dialogs).
#pragma once

#include <string>
#include <sys/types.h>

namespace tessaly::test {

// Re-starts the test program under dbus-run-session once, so that it has a session bus of its
// own; returns only in the program that runs on the private bus.
void RunOnPrivateBus(int argc, char** argv);

// True when something owns org.freedesktop.secrets on the session bus.
bool SecretServiceOnBus();

// Started in the current environment (a Sandbox's XDG folders keep its keyrings). With a login
// password it makes an unlocked "login" keyring, the default one; without, the user has no
// keyring at all. Ended, and its bus name freed, by the destructor.
class KeyringDaemon {
public:
    explicit KeyringDaemon(const char* loginPassword);
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;
    bool Up() const;
    // Locks the "login" keyring (no dialog needed for that); false when the daemon refused.
    static bool LockLogin();

private:
    pid_t pid_ = -1;
};

// Records the session bus into `log` while it lives.
class PromptWatch {
public:
    explicit PromptWatch(std::string log);
    ~PromptWatch();
    PromptWatch(const PromptWatch&) = delete;
    PromptWatch& operator=(const PromptWatch&) = delete;
    // Ends the watch; true when anything was sent to a keyring prompter meanwhile.
    bool SawPrompter();

private:
    void Stop();
    std::string log_;
    pid_t pid_ = -1;
};

} // namespace tessaly::test
