#include "services/embeddings/NilTokenizer.h"
#include "services/embeddings/OllamaEmbeddings.h"
#include "services/embeddings/OpenAIEmbeddings.h"
#include "tests/support/FakeBackendServer.h"
#include "vectorvault/VectorvaultLog.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace quillwork;
using quillwork::testing::FakeBackendServer;
using vectorvault::Embedding;

namespace {

constexpr std::chrono::milliseconds transferTimeout{std::chrono::seconds(10)};

std::optional<Embedding> awaited(QFuture<std::optional<Embedding>> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000))
        qFatal("the embedding request did not finish");
    return future.result();
}

// A loopback address where nothing listens.
QString unreachableAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

// The OpenAI and Ollama embedding providers against the fake back-end server.
class RemoteEmbeddingsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<FakeBackendServer>();
        QVERIFY(m_server->listen());
        m_logLines.clear();
        vectorvault::setLogSink([this](const QString& line) { m_logLines.append(line); });
    }

    void cleanup()
    {
        vectorvault::setLogSink({});
        m_server.reset();
    }

    void openAIAnswerIsTheVector()
    {
        m_server->setEmbedding({0.5f, -1.25f, 3.0f});
        OpenAIEmbeddings embeddings(QStringLiteral("sk-test"), QStringLiteral("text-embedding-3-small"), m_network,
                                    m_server->baseUrl(), transferTimeout);
        QCOMPARE(awaited(embeddings.encode(QStringLiteral("a note"))), Embedding({0.5f, -1.25f, 3.0f}));
        const QList<testing::RecordedRequest> requests = m_server->requestsTo("/v1/embeddings");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer sk-test"));
        QCOMPARE(requests.first().jsonBody().value(QStringLiteral("model")).toString(),
                 QStringLiteral("text-embedding-3-small"));
        QCOMPARE(requests.first().jsonBody().value(QStringLiteral("input")).toString(), QStringLiteral("a note"));
        QVERIFY(m_logLines.isEmpty());
    }

    void ollamaAnswerIsTheVector()
    {
        m_server->setEmbedding({1.0f, 2.0f});
        OllamaEmbeddings embeddings(m_server->baseUrl().toString(), QStringLiteral("nomic-embed-text"), m_network,
                                    transferTimeout);
        QCOMPARE(awaited(embeddings.encode(QStringLiteral("a note"))), Embedding({1.0f, 2.0f}));
        const QJsonObject body = m_server->requestsTo("/api/embeddings").value(0).jsonBody();
        QCOMPARE(body, QJsonObject({{QStringLiteral("model"), QStringLiteral("nomic-embed-text")},
                                    {QStringLiteral("prompt"), QStringLiteral("a note")}}));
    }

    void emptyEmbeddingIsAnEmptyVector_data()
    {
        QTest::addColumn<bool>("openAI");
        QTest::newRow("OpenAI") << true;
        QTest::newRow("Ollama") << false;
    }

    void emptyEmbeddingIsAnEmptyVector()
    {
        QFETCH(bool, openAI);
        m_server->setEmbedding({});
        const std::unique_ptr<vectorvault::EmbeddingsProtocol> embeddings =
            provider(openAI, m_server->baseUrl().toString());
        const std::optional<Embedding> vector = awaited(embeddings->encode(QStringLiteral("x")));
        QVERIFY(vector.has_value());
        QVERIFY(vector->isEmpty());
    }

    void failureGivesNoVectorAndOneLinePerText_data()
    {
        QTest::addColumn<bool>("openAI");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("OpenAI wrong token") << true << true << QStringLiteral("OpenAIEmbeddings.error: ");
        QTest::newRow("OpenAI unreachable") << true << false << QStringLiteral("OpenAIEmbeddings.error: ");
        QTest::newRow("Ollama model missing") << false << true << QStringLiteral("OllamaEmbeddings.error: ");
        QTest::newRow("Ollama unreachable") << false << false << QStringLiteral("OllamaEmbeddings.error: ");
    }

    void failureGivesNoVectorAndOneLinePerText()
    {
        QFETCH(bool, openAI);
        QFETCH(bool, reachable);
        QFETCH(QString, prefix);
        m_server->failWith(
            "/v1/embeddings", 401,
            "{\"error\": {\"message\": \"Incorrect API key provided.\", \"type\": \"invalid_request_error\"}}");
        m_server->failWith("/api/embeddings", 404, "{\"error\": \"model 'missing' not found\"}");
        const std::unique_ptr<vectorvault::EmbeddingsProtocol> embeddings =
            provider(openAI, reachable ? m_server->baseUrl().toString() : unreachableAddress());
        QFuture<std::optional<Embedding>> first = embeddings->encode(QStringLiteral("first"));
        QFuture<std::optional<Embedding>> second = embeddings->encode(QStringLiteral("second"));
        QVERIFY(!awaited(first));
        QVERIFY(!awaited(second));
        QCOMPARE(m_logLines.size(), 2);
        for (const QString& line : std::as_const(m_logLines)) {
            QVERIFY2(line.startsWith(prefix), qPrintable(line));
            QVERIFY(!line.contains(QLatin1String("sk-test")));
        }
    }

    void invalidOllamaAddressGivesNoVector()
    {
        OllamaEmbeddings embeddings(QStringLiteral("not an address"), QStringLiteral("m"), m_network, transferTimeout);
        QVERIFY(!awaited(embeddings.encode(QStringLiteral("x"))));
        QCOMPARE(m_logLines.size(), 1);
        QVERIFY(m_logLines.first().startsWith(QLatin1String("OllamaEmbeddings.error: ")));
    }

    void ollamaAnswerWithoutEmbeddingGivesNoVector()
    {
        m_server->setPage("/api/embeddings", "{}", "application/json");
        OllamaEmbeddings embeddings(m_server->baseUrl().toString(), QStringLiteral("m"), m_network, transferTimeout);
        QVERIFY(!awaited(embeddings.encode(QStringLiteral("x"))));
    }

    void openAIAnswerWithoutDataGivesNoVector()
    {
        m_server->setPage("/v1/embeddings", "{\"object\": \"list\", \"data\": []}", "application/json");
        OpenAIEmbeddings embeddings(QStringLiteral("sk-test"), QStringLiteral("m"), m_network, m_server->baseUrl(),
                                    transferTimeout);
        QVERIFY(!awaited(embeddings.encode(QStringLiteral("x"))));
        QCOMPARE(m_logLines.size(), 1);
    }

    void textsAtOnceAreSentOneAfterTheOther_data()
    {
        QTest::addColumn<bool>("openAI");
        QTest::newRow("OpenAI") << true;
        QTest::newRow("Ollama") << false;
    }

    void textsAtOnceAreSentOneAfterTheOther()
    {
        QFETCH(bool, openAI);
        // The server never answers: while the first request waits, the second is not sent.
        m_server->stall("/v1/embeddings");
        m_server->stall("/api/embeddings");
        const std::unique_ptr<vectorvault::EmbeddingsProtocol> embeddings =
            provider(openAI, m_server->baseUrl().toString(), std::chrono::milliseconds(1000));
        QFuture<std::optional<Embedding>> first = embeddings->encode(QStringLiteral("one"));
        QFuture<std::optional<Embedding>> second = embeddings->encode(QStringLiteral("two"));
        QTRY_COMPARE(m_server->requests().size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 2, 30000);
        QVERIFY(first.isFinished()); // the second went out only after the first had timed out
        QVERIFY(!awaited(first));
        QVERIFY(!awaited(second));
        QCOMPARE(m_logLines.size(), 2);
    }

    void answersComeBackInOrder_data() { textsAtOnceAreSentOneAfterTheOther_data(); }

    void answersComeBackInOrder()
    {
        QFETCH(bool, openAI);
        m_server->setEmbedding({1.0f});
        const std::unique_ptr<vectorvault::EmbeddingsProtocol> embeddings =
            provider(openAI, m_server->baseUrl().toString());
        const QStringList texts = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
        QList<QFuture<std::optional<Embedding>>> futures;
        for (const QString& text : texts)
            futures.append(embeddings->encode(text));
        for (const QFuture<std::optional<Embedding>>& future : std::as_const(futures))
            QCOMPARE(awaited(future), Embedding({1.0f}));
        const QList<testing::RecordedRequest> requests = m_server->requests();
        QCOMPARE(requests.size(), texts.size());
        const QString key = openAI ? QStringLiteral("input") : QStringLiteral("prompt");
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(requests.at(i).jsonBody().value(key).toString(), texts.at(i));
    }

    void encodeFromAnotherThread()
    {
        m_server->setEmbedding({2.0f});
        OpenAIEmbeddings embeddings(QStringLiteral("sk-test"), QStringLiteral("m"), m_network, m_server->baseUrl(),
                                    transferTimeout);
        QFuture<QFuture<std::optional<Embedding>>> asked =
            QtConcurrent::run([&embeddings] { return embeddings.encode(QStringLiteral("from a worker")); });
        asked.waitForFinished();
        QCOMPARE(awaited(asked.result()), Embedding({2.0f}));
    }

    void modelIsTheRequestQueue_data()
    {
        QTest::addColumn<bool>("openAI");
        QTest::newRow("OpenAI") << true;
        QTest::newRow("Ollama") << false;
    }

    void modelIsTheRequestQueue()
    {
        QFETCH(bool, openAI);
        const auto embeddings = provider(openAI, m_server->baseUrl().toString());
        QVERIFY(std::any_cast<const SerialEmbeddingRequests*>(embeddings->model()));
    }

    void nilTokenizerKeepsTheTextWhole()
    {
        const NilTokenizer tokenizer;
        QCOMPARE(tokenizer.tokenize(QStringLiteral("two words")), QStringList({QStringLiteral("two words")}));
        QCOMPARE(tokenizer.detokenize({QStringLiteral("first"), QStringLiteral("second")}), QStringLiteral("first"));
        QCOMPARE(tokenizer.detokenize({}), QString());
    }

private:
    std::unique_ptr<vectorvault::EmbeddingsProtocol> provider(bool openAI, const QString& address,
                                                              std::chrono::milliseconds timeout = transferTimeout)
    {
        if (openAI) {
            return std::make_unique<OpenAIEmbeddings>(
                QStringLiteral("sk-test"), QStringLiteral("text-embedding-3-large"), m_network, QUrl(address), timeout);
        }
        return std::make_unique<OllamaEmbeddings>(address, QStringLiteral("nomic-embed-text"), m_network, timeout);
    }

    QNetworkAccessManager m_network;
    std::unique_ptr<FakeBackendServer> m_server;
    QStringList m_logLines;
};

QTEST_GUILESS_MAIN(RemoteEmbeddingsTest)
#include "tst_remote_embeddings.moc"
