// The user's session message bus, through which the keyring and the notification service are
// reached.
#pragma once

namespace tessaly::platform {

// Whether the session has a message bus: its address is set, or the bus socket of the user's
// runtime folder is there. Without one, a program without a window uses no keyring: the keyring
// library would otherwise start a bus and a keyring daemon of its own, which outlive the program.
bool SessionBusReachable();

} // namespace tessaly::platform
