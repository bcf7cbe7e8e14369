#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace quillwork::testing {

// A D-Bus daemon of the test's own on which nothing can be started on demand: only what the test registers there
// answers, whatever services the machine has installed (a keyring daemon, a wallet, a notification server).
class PrivateSessionBus final {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    Q_DISABLE_COPY_MOVE(PrivateSessionBus)

    // Starts the daemon and waits for its address; false with the reason in errorString().
    bool start();
    QString address() const;
    QString errorString() const;

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

} // namespace quillwork::testing
