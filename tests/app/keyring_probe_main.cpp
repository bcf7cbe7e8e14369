// Keeps API tokens the way Quillwork does, for the keyring tests: loads the token store with the keyring, reads a
// token and writes one at the times given (in ms, negative for never), quits at the last, and prints what it saw.
// Usage: keyring_probe <read at> <write at> <read again at> <quit at>

#include "app/TokenStore.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

using quillwork::TokenStore;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        return 2;
    }
    const auto at = [&arguments](int index, const std::function<void()>& work) {
        const int ms = arguments.at(index).toInt();
        if (ms >= 0) {
            QTimer::singleShot(ms, work);
        }
    };
    QTextStream out(stdout);
    TokenStore& store = TokenStore::instance();
    store.load(TokenStore::Keyring::Ask);
    const auto read = [&] { out << "read " << store.token(QStringLiteral("openAIToken")).size() << Qt::endl; };
    at(1, read);
    at(2, [&] { store.setToken(QStringLiteral("openAIToken"), QStringLiteral("sk-probe-token")); });
    at(3, read);
    at(4, [&] {
        out << "place " << int(store.place()) << Qt::endl;
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
