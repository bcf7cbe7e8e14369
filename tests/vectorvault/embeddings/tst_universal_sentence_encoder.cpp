#include "DoubleCosine.h"
#include "vectorvault/embeddings/NativeModelFiles.h"
#include "vectorvault/embeddings/UniversalSentenceEncoder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtTest>

#include <cmath>

using namespace vectorvault;

namespace {

Embedding toEmbedding(const QJsonArray& values)
{
    Embedding embedding;
    for (const QJsonValue& value : values)
        embedding.append(float(value.toDouble()));
    return embedding;
}

QList<int> toIds(const QJsonArray& values)
{
    QList<int> ids;
    for (const QJsonValue& value : values)
        ids.append(value.toInt());
    return ids;
}

} // namespace

// The port against vectors of the published JavaScript implementation of the same model (tests/data).
class UniversalSentenceEncoderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_encoder = UniversalSentenceEncoder::load(NativeModelFiles::sentenceEncoderWeights(),
                                                   NativeModelFiles::sentenceEncoderVocabulary());
        QVERIFY2(m_encoder, "the sentence encoder's files are in the resource bundle");
    }

    void matchesReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("tokens");
        QTest::addColumn<Embedding>("embedding");
        QTest::addColumn<Embedding>("mean");
        QFile file(QStringLiteral(QUILLWORK_TEST_DATA "/use_lite_parity.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
        QVERIFY(records.size() >= 50);
        for (qsizetype row = 0; row < records.size(); ++row) {
            const QJsonObject record = records.at(row).toObject();
            const QString text = record[QStringLiteral("text")].toString();
            QTest::addRow("%d: %s", int(row), qPrintable(text.left(40)))
                << text << toIds(record[QStringLiteral("tokens")].toArray())
                << toEmbedding(record[QStringLiteral("embedding")].toArray())
                << toEmbedding(record[QStringLiteral("mean")].toArray());
        }
    }

    void matchesReference()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, tokens);
        QFETCH(Embedding, embedding);
        QFETCH(Embedding, mean);
        QCOMPARE(m_encoder->tokenIds(text), tokens);
        const std::optional<Embedding> ours = m_encoder->sentenceEmbedding(text);
        QVERIFY(ours);
        QCOMPARE(ours->size(), UniversalSentenceEncoder::dimension);
        QVERIFY2(doubleCosine(*ours, embedding) >= 0.9999,
                 qPrintable(QString::number(doubleCosine(*ours, embedding), 'g', 12)));
        const UniversalSentenceEncoder::TokenOutputs outputs = m_encoder->tokenOutputs(tokens);
        QCOMPARE(outputs.count, tokens.size());
        Embedding ourMean = outputs.sum;
        for (float& v : ourMean)
            v /= float(outputs.count);
        QVERIFY(doubleCosine(ourMean, mean) >= 0.9999);
    }

    void spreadOverThreadsGivesTheSameVector()
    {
        const QString text = QStringLiteral("The river town woke slowly that autumn morning. ").repeated(40);
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        const std::optional<Embedding> alone = m_encoder->sentenceEmbedding(text);
        const std::optional<Embedding> spread = m_encoder->sentenceEmbedding(text, &pool);
        QVERIFY(alone && spread);
        QVERIFY(doubleCosine(*alone, *spread) >= 0.999999);
    }

    void textWithoutTokensHasNoEmbedding()
    {
        QVERIFY(m_encoder->tokenIds(QString()).isEmpty());
        QVERIFY(!m_encoder->sentenceEmbedding(QString()));
    }

private:
    std::unique_ptr<const UniversalSentenceEncoder> m_encoder;
};

QTEST_GUILESS_MAIN(UniversalSentenceEncoderTest)
#include "tst_universal_sentence_encoder.moc"
