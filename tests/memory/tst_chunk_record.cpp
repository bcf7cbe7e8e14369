#include "memory/ChunkRecord.h"
#include "memory/MemoryFileRescue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace quillwork;

class tst_ChunkRecord final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chunkIdIsTheHashOfTheText()
    {
        // sha256("abc")
        QCOMPARE(chunkId(QStringLiteral("abc")),
                 QStringLiteral("chunk_ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(chunkId(QStringLiteral("caf\u00e9")).size(), 6 + 64);
    }

    void storedChunkText_data()
    {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("stored");
        QTest::newRow("line feeds at both ends") << "\n\nText\n"
                                                 << "Text";
        QTest::newRow("inner line feeds stay") << "a\n\nb"
                                               << "a\n\nb";
        QTest::newRow("carriage return stays") << "Text\r"
                                               << "Text\r";
        QTest::newRow("blanks stay") << " Text "
                                     << " Text ";
        QTest::newRow("only line feeds") << "\n\n"
                                         << "";
    }
    void storedChunkText()
    {
        QFETCH(QString, chunk);
        QFETCH(QString, stored);
        QCOMPARE(quillwork::storedChunkText(chunk), stored);
    }

    void metadataNamesEverything()
    {
        const QDateTime created(QDate(2024, 3, 1), QTime(18, 5, 9, 450), QTimeZone(3600));
        const auto metadata = chunkMetadata(QString(), QStringLiteral("user"), created, QStringLiteral("native"),
                                            QStringLiteral("NativeEmbeddings"));
        QCOMPARE(metadata.value(QStringLiteral("url")), QString(""));
        QVERIFY(metadata.contains(QStringLiteral("url")));
        QCOMPARE(metadata.value(QStringLiteral("source")), QStringLiteral("user"));
        QCOMPARE(metadata.value(QStringLiteral("created")), QStringLiteral("2024-03-01T17:05:09Z"));
        QCOMPARE(metadata.value(QStringLiteral("model")), QStringLiteral("native"));
        QCOMPARE(metadata.value(QStringLiteral("provider")), QStringLiteral("NativeEmbeddings"));
        QCOMPARE(metadata.size(), 5);
    }

    void unreadableFileIsMovedAsideUnderAFreshName()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Quillwork.dat"));
        const QDateTime now(QDate(2026, 12, 12), QTime(19, 55, 0), Qt::UTC);
        for (const QString& expected :
             {QStringLiteral(".unreadable-20261212-195500"), QStringLiteral(".unreadable-20261212-195500-2")}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("damaged");
            file.close();
            QCOMPARE(moveUnreadableMemoryFileAside(path, now), std::optional<QString>(path + expected));
            QVERIFY(!QFile::exists(path));
        }
        QCOMPARE(moveUnreadableMemoryFileAside(folder.filePath(QStringLiteral("missing.dat")), now), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(tst_ChunkRecord)
#include "tst_chunk_record.moc"
