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
        BrokeOff,       // the answer began and ended before it was whole: a stream cut mid-way
    };

    Kind kind = Kind::Transport;
    int httpStatus = 0; // for Kind::Http
    QString message;    // for the user; never holds a secret

    static NetworkError decoding(const QString& what);
    static NetworkError brokeOff();
};

} // namespace quillwork
