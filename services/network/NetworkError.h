#pragma once

#include <QString>

#include <cstdint>

namespace quillwork {

// Why a request to a remote service gave no answer.
struct NetworkError {
    enum class Kind : std::uint8_t {
        Transport,      // no connection, connection lost or refused, TLS, ...
        Http,           // the server answered with an error status
        TimedOut,       // nothing arrived within the transfer time-out
        Decoding,       // the answer was not what the protocol promises
        InvalidAddress, // no request could be built from the configured address
    };

    Kind kind = Kind::Transport;
    int httpStatus = 0; // for Kind::Http
    QString message;    // for the user; never holds a secret

    static NetworkError decoding(const QString& what);
};

} // namespace quillwork
