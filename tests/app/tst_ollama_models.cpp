#include "app/AppSettings.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace quillwork;
using quillwork::testing::FakeBackendServer;
using quillwork::testing::TemporarySettings;

// The models installed on the Ollama server, asked of the fake back-end's Ollama routes.
class OllamaModelsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsTheInstalledModels();
    void failuresGiveNothingAndALogLine_data();
    void failuresGiveNothingAndALogLine();

private:
    std::optional<QStringList> fetch();

    QNetworkAccessManager m_network;
    FakeBackendServer m_server;
    std::unique_ptr<TemporarySettings> m_store;
    QStringList m_log;
};

void OllamaModelsTest::init()
{
    if (!m_server.port()) {
        QVERIFY(m_server.listen());
    }
    m_server.reset();
    m_store = std::make_unique<TemporarySettings>();
    AppSettings().setOllamaURL(m_server.baseUrl().toString());
    m_log.clear();
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void OllamaModelsTest::cleanup()
{
    vectorvault::setLogSink({});
    m_store.reset();
}

std::optional<QStringList> OllamaModelsTest::fetch()
{
    QFuture<std::optional<QStringList>> future = AppSettings().fetchOllamaModels(m_network);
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
}

void OllamaModelsTest::failuresGiveNothingAndALogLine()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    if (status) {
        m_server.failWith("/api/tags", status);
    } else {
        AppSettings().setOllamaURL(address);
    }
    QCOMPARE(fetch(), std::optional<QStringList>());
    QCOMPARE(m_log.size(), 1);
    QVERIFY(m_log.first().startsWith(QStringLiteral("Ollama models error: ")));
}

QTEST_GUILESS_MAIN(OllamaModelsTest)
#include "tst_ollama_models.moc"
