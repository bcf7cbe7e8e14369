#include "services/clients/OllamaModels.h"
#include "tests/support/BackendTestCase.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillwork;

// The models installed on the Ollama server, asked of the fake back-end's Ollama routes.
class OllamaModelsTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init();
    void cleanup();

    void listsTheInstalledModels();
    void failuresGiveNothingAndALogLine_data();
    void failuresGiveNothingAndALogLine();

private:
    std::optional<QStringList> fetch();

    QNetworkAccessManager m_network;
    QString m_address;
    QStringList m_log;
};

void OllamaModelsTest::init()
{
    beginBackendTest();
    m_address = m_server.baseUrl().toString();
    m_log.clear();
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void OllamaModelsTest::cleanup()
{
    vectorvault::setLogSink({});
    endBackendTest();
}

std::optional<QStringList> OllamaModelsTest::fetch()
{
    QFuture<std::optional<QStringList>> future = fetchOllamaModels(m_network, m_address);
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 10000)) {
        return QStringList{QStringLiteral("never answered")};
    }
    return future.result();
}

void OllamaModelsTest::listsTheInstalledModels()
{
    m_server.setOllamaModels({QStringLiteral("llama3:latest"), QStringLiteral("mistral:7b")});
    QCOMPARE(fetch(), std::optional(QStringList{QStringLiteral("llama3:latest"), QStringLiteral("mistral:7b")}));
    QCOMPARE(m_server.requestsTo("/api/tags").size(), 1);
    m_server.setOllamaModels({});
    QCOMPARE(fetch(), std::optional(QStringList{}));
    QVERIFY(m_log.isEmpty());
}

void OllamaModelsTest::failuresGiveNothingAndALogLine_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::newRow("server error") << QString() << 500;
    QTest::newRow("not an address") << QStringLiteral("not an address") << 0;
    QTest::newRow("empty address") << QStringLiteral("") << 0;
    QTest::newRow("nobody listening") << QStringLiteral("http://127.0.0.1:9") << 0;
    // A user name and password in the address never reach the log, in a valid address or not.
    QTest::newRow("password, nobody listening") << QStringLiteral("http://quill:hunter2@127.0.0.1:9") << 0;
    QTest::newRow("password, no scheme") << QStringLiteral("quill:hunter2@127.0.0.1:9") << 0;
}

void OllamaModelsTest::failuresGiveNothingAndALogLine()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    if (status) {
        m_server.failWith("/api/tags", status);
    } else {
        m_address = address;
    }
    QCOMPARE(fetch(), std::optional<QStringList>());
    QCOMPARE(m_log.size(), 1);
    QVERIFY(m_log.first().startsWith(QStringLiteral("Ollama models error: ")));
    QVERIFY2(!m_log.first().contains(QStringLiteral("hunter2")), qPrintable(m_log.first()));
}

QTEST_GUILESS_MAIN(OllamaModelsTest)
#include "tst_ollama_models.moc"
