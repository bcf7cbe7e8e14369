// The fake back-end as a program of its own, for end-to-end tests that run the real Quillwork beside it.
//   quillwork_fake_backend [--port <n>] [--config <file.json>]
// Prints the port it listens on as the first line of standard output; configure it further through its
// "/_fake/..." control routes (see FakeBackendServer.h). It runs until it is terminated.
#include "tests/support/FakeBackendServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free one)."),
                                        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption configOption(QStringLiteral("config"),
                                          QStringLiteral("JSON configuration, as for /_fake/configure."),
                                          QStringLiteral("file"));
    parser.addOption(portOption);
    parser.addOption(configOption);
    parser.addHelpOption();
    parser.process(application);

    quillwork::testing::FakeBackendServer server;
    if (parser.isSet(configOption)) {
        QFile file(parser.value(configOption));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        server.configure(QJsonDocument::fromJson(file.readAll()).object());
    }
    if (!server.listen(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return application.exec();
}
