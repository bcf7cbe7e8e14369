#include "services/clients/OllamaModelList.h"
#include "tests/support/FakeBackendServer.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QTest>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

std::optional<QStringList> fetched(QNetworkAccessManager& network, const QString& address) {
    auto future = fetchOllamaModels(network, address, 5s);
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 10000))
        return QStringList{QStringLiteral("<timed out>")};
    return future.result();
}

} // namespace

class TestOllamaModelList final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
    }
    void cleanup() { vectorvault::setLogSink({}); }

    void namesInTheServersOrder() {
        testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setOllamaModels({QStringLiteral("mistral:7b"), QStringLiteral("llama2:latest")});
        QNetworkAccessManager network;
        QCOMPARE(
            fetched(network, server.baseUrl().toString()),
            std::optional<QStringList>(QStringList{QStringLiteral("mistral:7b"), QStringLiteral("llama2:latest")}));
        server.setOllamaModels({});
        QCOMPARE(fetched(network, server.baseUrl().toString()), std::optional<QStringList>(QStringList()));
    }

    void aFailureGivesNothingAndALogLine() {
        testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.failWith("/api/tags", 500);
        QNetworkAccessManager network;
        QCOMPARE(fetched(network, server.baseUrl().toString()), std::optional<QStringList>());
        QVERIFY(!m_log.isEmpty());
        QVERIFY(m_log.last().startsWith(QStringLiteral("Ollama models error: ")));
    }

    void anAddressThatIsNoServerSendsNothing() {
        testing::FakeBackendServer server;
        QVERIFY(server.listen());
        QNetworkAccessManager network;
        QCOMPARE(fetched(network, QStringLiteral("127.0.0.1:%1").arg(server.port())), std::optional<QStringList>());
        QCOMPARE(fetched(network, QString()), std::optional<QStringList>());
        QVERIFY(server.requests().isEmpty());
        QVERIFY(m_log.last().startsWith(QStringLiteral("Ollama models error: ")));
    }

private:
    QStringList m_log;
};

QTEST_GUILESS_MAIN(TestOllamaModelList)
#include "test_ollama_model_list.moc"
