#pragma once

#include <QHostAddress>
#include <QList>

#include <cstdint>

namespace quillwork {

// How far inside the user's own machine and network an address lies, from the public internet to this machine.
enum class AddressReach : std::uint8_t {
    Public,
    Private,  // the local network: private, link-local and unique-local ranges
    Loopback, // this machine
};

AddressReach reachOf(const QHostAddress& address);
// The innermost reach among a host's addresses (Public when there are none).
AddressReach innermostReachOf(const QList<QHostAddress>& addresses);
// Whether a host as written names this machine ("localhost", 127.0.0.0/8, ::1), known without a name lookup.
bool namesLoopback(const QString& host);

} // namespace quillwork
