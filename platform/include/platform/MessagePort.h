// Window classes and registered messages between our programs. The owner of a window class
// listens on the Unix stream socket <RuntimeFolder>/<class>.sock; posting message M to a class
// connects and writes "M\n"; a broadcast does so to every socket of the folder; a class "has a
// window" when a connect succeeds. Only peers of our own uid are heard (SO_PEERCRED).
#pragma once

#include <cstddef>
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

    // Readable when there is something for Receive to do: a peer connected or sent bytes, or a
    // peer's time ran out (for poll or a socket notifier).
    int fd() const { return events_; }
    // Takes the connections and bytes there are now and returns the messages completed, in
    // order; never waits. Peers of another uid are closed unheard. A peer has kPeerDeadlineMs
    // from its connect to send its line and is dropped then; of more than kMaxPeers open at
    // once the oldest are dropped.
    std::vector<std::string> Receive();

    static constexpr int kPeerDeadlineMs = 1000;
    static constexpr std::size_t kMaxPeers = 32;

private:
    struct Peer;
    MessagePort(int listener, int events, int timer, std::string path);
    void Accept(std::vector<std::string>& messages);
    // Reads what the peer sent so far; true when it is done with (a line, an end, an error).
    static bool ReadPeer(Peer& peer, std::vector<std::string>& messages);
    void DropPeer(std::size_t index);
    void ArmTimer();

    int listener_;
    int events_; // epoll over the listener, the peers and the timer
    int timer_;  // fires at the earliest deadline of a peer
    std::string path_;
    std::vector<Peer> peers_;
};

} // namespace tessaly::platform
