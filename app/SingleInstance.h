#pragma once

#include <QLocalServer>
#include <QObject>

namespace quillwork {

// One running Quillwork per user. The first start listens on a local socket in the user's runtime folder; a later
// start finds it, asks it to show its menu (the way back to a running instance where the desktop shows no tray)
// and ends.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // True when this process is the one instance; false when another one runs and has been asked for its menu.
    bool claim();

    static QString socketPath();

Q_SIGNALS:
    // Another start of the program asked for the menu.
    void menuRequested();

private:
    bool askRunningInstance() const;
    void onConnection();

    QLocalServer m_server;
};

} // namespace quillwork
