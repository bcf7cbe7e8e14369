#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using vectorvault::BertTokenizer;

// The tokens of a varied corpus against those of Hugging Face's tokenizers set up as BERT base uncased, stored by
// data/make_bert_reference.sh.
class TestBertTokenizerReference final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equalsReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        QFile file(QStringLiteral(VECTORVAULT_TEXT_DATA "/bert_reference.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
        QVERIFY(entries.size() > 50);
        int row = 0;
        for (const QJsonValue& entry : entries) {
            const QJsonObject object = entry.toObject();
            QStringList tokens;
            for (const QJsonValue& token : object.value(u"tokens").toArray())
                tokens.append(token.toString());
            QString name = object.value(u"text").toString().left(32);
            for (QChar& c : name) {
                if (!c.isPrint())
                    c = u'?';
            }
            QTest::addRow("%d: %s", row++, qPrintable(name)) << object.value(u"text").toString() << tokens;
        }
    }

    void equalsReference()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(BertTokenizer().tokenize(text), tokens);
    }
};

QTEST_GUILESS_MAIN(TestBertTokenizerReference)
#include "tst_bert_tokenizer_reference.moc"
