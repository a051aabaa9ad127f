// Window classes and registered messages between our programs. The owner of a window class
// listens on the Unix stream socket <RuntimeFolder>/<class>.sock; posting message M to a class
// connects and writes "M\n"; a broadcast does so to every socket of the folder; a class "has a
// window" when a connect succeeds. Only peers of our own uid are heard (SO_PEERCRED).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tessaly::platform {

// True when a window of the class exists (its owner accepts connections).
bool FindWindowClass(const std::string& className);
// Posts the message to the window of the class; false when there is none or it failed.
bool PostToClass(const std::string& className, const std::string& message);
// Posts the message to every window class; returns how many received it.
int BroadcastMessage(const std::string& message);

class MessagePort {
public:
    enum class Outcome { Created, ClassTaken, Failed };

    // Owns the window class: listens on its socket. A socket file left by a dead owner is
    // replaced; one whose owner still answers gives ClassTaken.
    static Outcome Create(const std::string& className, std::unique_ptr<MessagePort>& out);

    ~MessagePort(); // removes the socket file
    MessagePort(const MessagePort&) = delete;
    MessagePort& operator=(const MessagePort&) = delete;

    // The listening descriptor, readable when a peer connects (for poll).
    int fd() const { return fd_; }
    // Accepts the connections waiting now and returns their messages, in order. Peers of
    // another uid are closed unheard. Never blocks for long: a peer that sends no complete line
    // within a short time is dropped.
    std::vector<std::string> Receive();

private:
    MessagePort(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::string path_;
};

} // namespace tessaly::platform
