// A form upload as a server reads it: fields and files in order, any bytes in a file, names that cannot break out
// of their header.
#include "services/network/MultipartForm.h"
#include "tests/support/MultipartParts.h"

#include <QTest>

using namespace quillwork;
using quillwork::testing::MultipartPart;
using quillwork::testing::multipartParts;

class tst_MultipartForm final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void partsReadBackAsAdded_data()
    {
        QTest::addColumn<QByteArray>("fileBytes");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("audio bytes") << QByteArray("\x00\x01\r\n--\xff", 7) << "audio.m4a";
        QTest::newRow("empty file") << QByteArray() << "audio.m4a";
        QTest::newRow("a line that looks like a boundary") << QByteArray("\r\n--quillwork-\r\n") << "a.m4a";
        QTest::newRow("quotes in the name") << QByteArray("x") << "say \"hi\".m4a";
    }
    void partsReadBackAsAdded()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, fileName);
        MultipartForm form;
        form.addFile("file", fileName, "audio/mp4", fileBytes);
        form.addField("model", "whisper-1");
        QVERIFY(form.contentType().startsWith("multipart/form-data; boundary="));

        const QList<MultipartPart> parts = multipartParts(form.contentType(), form.body());
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QByteArray("file"));
        QCOMPARE(parts[0].fileName, std::optional<QString>(fileName));
        QCOMPARE(parts[0].contentType, QByteArray("audio/mp4"));
        QCOMPARE(parts[0].data, fileBytes);
        QCOMPARE(parts[1].name, QByteArray("model"));
        QCOMPARE(parts[1].fileName, std::nullopt);
        QCOMPARE(parts[1].data, QByteArray("whisper-1"));
    }

    void aLineBreakInANameStaysInItsHeader()
    {
        MultipartForm form;
        form.addFile("file", QStringLiteral("a\r\nContent-Type: text/html\r\n\r\nb.m4a"), "audio/mp4", "data");
        const QList<MultipartPart> parts = multipartParts(form.contentType(), form.body());
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].contentType, QByteArray("audio/mp4"));
        QCOMPARE(parts[0].data, QByteArray("data"));
    }

    void eachFormHasItsOwnBoundary() { QVERIFY(MultipartForm().contentType() != MultipartForm().contentType()); }
};

QTEST_MAIN(tst_MultipartForm)
#include "tst_multipart_form.moc"
