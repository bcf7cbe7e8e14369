#pragma once

#include <QLocalServer>
#include <QObject>
#include <QUrl>

#include <optional>

namespace quillwork {

// One running Quillwork per user. The first start listens on a local socket in the user's runtime folder; a later
// start finds it, asks it to show its menu (the way back to a running instance where the desktop shows no tray) or
// hands it the URL it was started with (the desktop opening one of the program's URLs), and ends. What a later
// start sends is read within a few seconds and a bounded length; anything else is dropped.
class SingleInstance final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SingleInstance)

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // True when this process is the one instance; false when another one runs and has been asked for its menu,
    // or handed `url` when there is one.
    bool claim(const std::optional<QUrl>& url = std::nullopt);

    static QString socketPath();

Q_SIGNALS:
    // Another start of the program asked for the menu.
    void menuRequested();
    // Another start of the program was handed one of the program's URLs.
    void urlOpened(const QUrl& url);

private:
    bool askRunningInstance(const QByteArray& request) const;
    void onConnection();
    void onRequest(const QByteArray& line);

    QLocalServer m_server;
};

} // namespace quillwork
