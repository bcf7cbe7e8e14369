// Keeps API tokens the way Quillwork does, for the keyring tests: loads the token store with the keyring, prints
// "ready" once its event loop runs, then does what each line on its standard input says and prints what it saw:
//   read      prints "read <length of the OpenAI token>"
//   write     stores an OpenAI token
//   clear     clears the OpenAI token
//   settle    prints "settled" once the store knows where its tokens live (the keyring answered or was given up)
//   where     prints "where <place of the OpenAI token>", as the Tokens tab says it
//   quit      prints "place <place>" and quits

#include "app/TokenStore.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

using quillwork::TokenStore;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    TokenStore& store = TokenStore::instance();
    store.load(TokenStore::Keyring::Ask);

    const auto run = [&](const QByteArray& command) {
        if (command == "read") {
            out << "read " << store.token(QStringLiteral("openAIToken")).size() << Qt::endl;
        } else if (command == "write") {
            store.setToken(QStringLiteral("openAIToken"), QStringLiteral("sk-probe-token"));
        } else if (command == "clear") {
            store.setToken(QStringLiteral("openAIToken"), QString());
        } else if (command == "settle") {
            store.whenSettled(&application, [&out] { out << "settled" << Qt::endl; });
        } else if (command == "where") {
            out << "where " << int(store.placeOf(QStringLiteral("openAIToken"))) << Qt::endl;
        } else if (command == "quit") {
            out << "place " << int(store.place()) << Qt::endl;
            QCoreApplication::quit();
        }
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (size <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, size);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            run(pending.left(end).trimmed());
            pending.remove(0, end + 1);
        }
    });
    // After anything the load queued, such as a keyring request it should not make.
    QTimer::singleShot(0, &application, [&out] { out << "ready" << Qt::endl; });
    return QCoreApplication::exec();
}
