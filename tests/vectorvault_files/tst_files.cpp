#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/files/Files.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using vectorvault::DiskItem;
using vectorvault::Files;
using vectorvault::SimilarityIndex;

namespace {

// A reader of RFC 4180 CSV, written apart from the writer: quoted fields may hold commas, quotes (doubled) and
// line breaks; records end at a line break outside quotes.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    if (!text.isEmpty()) {
        record.append(field);
        records.append(record);
    }
    return records;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

// A one-page PDF made with Qt's own writer, so its text is known.
void writePdf(const QString& path, const QString& text)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    painter.drawText(QPointF(200, 400), text);
}

std::optional<DiskItem> scanned(const QString& path)
{
    QFuture<std::optional<DiskItem>> future = Files::scan(QUrl::fromLocalFile(path));
    future.waitForFinished();
    return future.result();
}

const DiskItem* child(const DiskItem& item, const QString& name)
{
    for (const DiskItem& each : *item.children)
        if (each.name == name)
            return &each;
    return nullptr;
}

} // namespace

class tst_Files final : public QObject {
    Q_OBJECT

private:
    QStringList m_log;
    std::unique_ptr<QTemporaryDir> m_folder;

    QString path(const QString& name) const { return m_folder->filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Folder permissions bind every user but the superuser: the fixtures are made and read as "nobody".
        if (::geteuid() == 0)
            QCOMPARE(::seteuid(65534), 0);
    }
    void cleanupTestCase()
    {
        if (::getuid() == 0)
            QCOMPARE(::seteuid(0), 0);
    }
    void init()
    {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }
    void cleanup()
    {
        QFile::setPermissions(path(QStringLiteral("tree/locked")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_folder.reset();
        vectorvault::setLogSink({});
    }

    void scanKeepsLinksAndLeavesOutWhatItMayNotRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<qint64>("diskSize");
        // In the tree's order: largest first.
        QTest::newRow("folder with a file") << QStringLiteral("sub") << true << qint64(100);
        QTest::newRow("link to that folder, its own size") << QStringLiteral("link") << false << qint64(3);
        QTest::newRow("hidden file") << QStringLiteral(".hidden") << false << qint64(2);
        QTest::newRow("empty folder") << QStringLiteral("empty") << true << qint64(0);
    }
    void scanKeepsLinksAndLeavesOutWhatItMayNotRead()
    {
        QFETCH(QString, name);
        QFETCH(bool, isDirectory);
        QFETCH(qint64, diskSize);
        QVERIFY(QDir().mkpath(path(QStringLiteral("tree/sub"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("tree/empty"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("tree/locked"))));
        writeFile(path(QStringLiteral("tree/sub/data.bin")), QByteArray(100, 'x'));
        writeFile(path(QStringLiteral("tree/.hidden")), "hi");
        writeFile(path(QStringLiteral("tree/locked/secret.txt")), "secret");
        QVERIFY(QFile::link(QStringLiteral("sub"), path(QStringLiteral("tree/link"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("tree/locked")), QFileDevice::Permissions()));

        const std::optional<DiskItem> tree = scanned(path(QStringLiteral("tree")));
        QVERIFY(tree);
        QCOMPARE(tree->name, QStringLiteral("tree"));
        QCOMPARE(tree->children->size(), 4);
        QCOMPARE(tree->diskSize, qint64(105));
        QCOMPARE(m_log, QStringList(QStringLiteral("Error: No permission to read: ") +
                                    QUrl::fromLocalFile(path(QStringLiteral("tree/locked"))).toString()));

        const DiskItem* item = child(*tree, name);
        QVERIFY(item);
        QCOMPARE(item->children.has_value(), isDirectory);
        QCOMPARE(item->diskSize, diskSize);
        QCOMPARE(item->fileUrl, QUrl::fromLocalFile(path(QStringLiteral("tree/") + name)));
        QVERIFY(item->id != item->fileId);
        QList<qint64> sizes;
        for (const DiskItem& each : *tree->children)
            sizes.append(each.diskSize);
        QCOMPARE(sizes, QList<qint64>({100, 3, 2, 0}));
    }

    void scanOfOneThing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<qint64>("diskSize");
        QTest::newRow("plain file") << QStringLiteral("note.txt") << true << false << qint64(5);
        QTest::newRow("empty folder") << QStringLiteral("empty") << true << true << qint64(0);
        QTest::newRow("missing") << QStringLiteral("missing") << false << false << qint64(0);
    }
    void scanOfOneThing()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(bool, isDirectory);
        QFETCH(qint64, diskSize);
        writeFile(path(QStringLiteral("note.txt")), "hello");
        QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));

        const std::optional<DiskItem> item = scanned(path(name));
        QCOMPARE(item.has_value(), found);
        if (!found) {
            QCOMPARE(m_log.size(), 1);
            QVERIFY(m_log.first().startsWith(QStringLiteral("Error: ")));
            return;
        }
        QCOMPARE(item->children.has_value(), isDirectory);
        if (isDirectory)
            QVERIFY(item->children->isEmpty());
        QCOMPARE(item->diskSize, diskSize);
        QCOMPARE(Files::isDirectory(QUrl::fromLocalFile(path(name))), isDirectory);
    }

    void fileItemIsNothingForAFolder()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("folder"))));
        writeFile(path(QStringLiteral("file")), "12345");
        QFuture<std::optional<DiskItem>> folder = Files::fileItem(QUrl::fromLocalFile(path(QStringLiteral("folder"))));
        QFuture<std::optional<DiskItem>> file = Files::fileItem(QUrl::fromLocalFile(path(QStringLiteral("file"))));
        QCOMPARE(folder.result(), std::nullopt);
        QVERIFY(m_log.isEmpty());
        QCOMPARE(file.result()->diskSize, qint64(5));
        QVERIFY(!Files::isDirectory(QUrl::fromLocalFile(path(QStringLiteral("missing")))));
    }

    void textOfEachKindOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logLine");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("txt") << QStringLiteral("a.txt") << QByteArray("caf\xc3\xa9\n") << QStringLiteral("café\n")
                             << QString();
        QTest::newRow("TXT in capitals") << QStringLiteral("b.TXT") << QByteArray("Hi") << QStringLiteral("Hi")
                                         << QString();
        QTest::newRow("empty txt counts") << QStringLiteral("c.txt") << QByteArray() << QString() << QString();
        QTest::newRow("txt that is not UTF-8")
            << QStringLiteral("d.txt") << QByteArray("\xff\xfe") << none << QStringLiteral("Error reading file: ");
        QTest::newRow("no extension") << QStringLiteral("README") << QByteArray("Read me") << QStringLiteral("Read me")
                                      << QString();
        QTest::newRow("csv of punctuation only") << QStringLiteral("e.csv") << QByteArray(",;-\n") << none << QString();
        QTest::newRow("word of another script")
            << QStringLiteral("f.md") << QByteArray("\xe6\x97\xa5") << QStringLiteral("日") << QString();
        QTest::newRow("binary") << QStringLiteral("g.bin") << QByteArray("\x00\x01\xff\x80", 4) << none
                                << QStringLiteral("Error reading file content: ");
        QTest::newRow("pdf that is not one") << QStringLiteral("h.pdf") << QByteArray("not a pdf") << none
                                             << QStringLiteral("Failed to load PDF document.");
    }
    void textOfEachKindOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, text);
        QFETCH(QString, logLine);
        writeFile(path(name), contents);
        const DiskItem item(name, QUrl::fromLocalFile(path(name)), contents.size());

        const QList<Files::FileTextContents> read = Files::textContents({item});
        if (text == QStringLiteral("<none>")) {
            QVERIFY(read.isEmpty());
        } else {
            QCOMPARE(read, QList<Files::FileTextContents>({{item.fileId, text, item.fileUrl}}));
        }
        if (logLine.isEmpty()) {
            QVERIFY(m_log.isEmpty());
        } else {
            QCOMPARE(m_log.size(), 1);
            QVERIFY2(m_log.first().startsWith(logLine), qPrintable(m_log.first()));
        }
    }

    void pdfTextIsItsPagesText()
    {
        writePdf(path(QStringLiteral("doc.pdf")), QStringLiteral("Quarterly numbers"));
        const std::optional<QString> text = Files::pdfText(QUrl::fromLocalFile(path(QStringLiteral("doc.pdf"))));
        QVERIFY(text);
        QVERIFY2(text->contains(QStringLiteral("Quarterly numbers")), qPrintable(*text));
    }

    void textContentsWalksTheTreesDepthFirstInOrder()
    {
        for (const QString& name : {QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("3.txt")})
            writeFile(path(name), name.toUtf8());
        const auto file = [this](const QString& name) { return DiskItem(name, QUrl::fromLocalFile(path(name)), 5); };
        const DiskItem inner(QStringLiteral("inner"), QUrl(), 10, QList<DiskItem>{file(QStringLiteral("2.txt"))});
        const DiskItem empty(QStringLiteral("empty"), QUrl(), 0, QList<DiskItem>());
        const DiskItem outer(QStringLiteral("outer"), QUrl(), 10, QList<DiskItem>{inner, empty});
        QStringList texts;
        for (const auto& contents :
             Files::textContents({file(QStringLiteral("1.txt")), outer, file(QStringLiteral("3.txt"))}))
            texts.append(contents.text);
        QCOMPARE(texts, QStringList({QStringLiteral("1.txt"), QStringLiteral("2.txt"), QStringLiteral("3.txt")}));
    }

    void containsWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("word");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("punctuation and spaces") << QStringLiteral(" ,.;!?-\n") << false;
        QTest::newRow("underscore") << QStringLiteral("_") << true;
        QTest::newRow("digit") << QStringLiteral("-7-") << true;
        QTest::newRow("accented letter") << QStringLiteral("é") << true;
        QTest::newRow("letter outside the basic plane") << QString::fromUcs4(U"\U00010400") << true;
        QTest::newRow("emoji") << QString::fromUcs4(U"\U0001F600") << false;
    }
    void containsWord()
    {
        QFETCH(QString, text);
        QFETCH(bool, word);
        QCOMPARE(Files::containsWord(text), word);
    }

    void writeCsvReadsBackRowByRow()
    {
        const QStringList rows{QStringLiteral("plain"), QStringLiteral("with, comma"),
                               QStringLiteral("with \"quotes\""), QStringLiteral("two\nlines"), QString()};
        Files::writeCSV(rows, QStringLiteral("rows"), m_folder->path());
        const QString file = path(QStringLiteral("rows.csv"));
        QCOMPARE(m_log, QStringList(QStringLiteral("CSV file saved at: ") + QUrl::fromLocalFile(file).toString()));
        QList<QStringList> expected;
        for (const QString& row : rows)
            expected.append(QStringList(row));
        QCOMPARE(parseCsv(readAll(file)), expected);
        QVERIFY(!readAll(file).endsWith(QLatin1Char('\n')));
    }

    void writeCsvOfNoRowsIsEmpty()
    {
        Files::writeCSV({}, QStringLiteral("none"), m_folder->path());
        QCOMPARE(readAll(path(QStringLiteral("none.csv"))), QString());
    }

    void exportItemsReadsBackFieldByField()
    {
        const QList<SimilarityIndex::IndexItem> items{
            {QStringLiteral("chunk_1"),
             QStringLiteral("Line one,\n\"quoted\" line two"),
             {0.1F, -2.5F, 1e-7F},
             {{QStringLiteral("url"), QStringLiteral("https://example.org/?a=\"b\"")},
              {QStringLiteral("source"), QStringLiteral("user")}}},
            {QStringLiteral("chunk_2"), QStringLiteral("Second"), {}, {}},
        };
        Files::exportItemsCSV(items, QStringLiteral("items"), m_folder->path());
        const QList<QStringList> records = parseCsv(readAll(path(QStringLiteral("items.csv"))));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0), QStringList({QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("embedding"),
                                             QStringLiteral("metadata")}));
        QCOMPARE(records.at(1),
                 QStringList({QStringLiteral("chunk_1"), QStringLiteral("Line one,\n\"quoted\" line two"),
                              QStringLiteral("0.1 -2.5 1e-07"),
                              QStringLiteral("source: user; url: https://example.org/?a=\"b\"")}));
        QCOMPARE(records.at(2),
                 QStringList({QStringLiteral("chunk_2"), QStringLiteral("Second"), QString(), QString()}));
        const QStringList values = records.at(1).at(2).split(QLatin1Char(' '));
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(values.at(i).toFloat(), items.first().embedding.at(i));
    }

    void exportOfNoItemsIsTheHeaderLine()
    {
        Files::exportItemsCSV({}, QStringLiteral("items"), m_folder->path());
        QCOMPARE(readAll(path(QStringLiteral("items.csv"))), QStringLiteral("id,text,embedding,metadata\n"));
    }

    void csvFailures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("name leaving the folder") << QStringLiteral("../escape") << QStringLiteral(".");
        QTest::newRow("missing folder") << QStringLiteral("rows") << QStringLiteral("missing");
    }
    void csvFailures()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, folder);
        Files::writeCSV({QStringLiteral("row")}, fileName, path(folder));
        QCOMPARE(m_log.size(), 1);
        QVERIFY2(m_log.first().startsWith(QStringLiteral("Error writing CSV file: ")), qPrintable(m_log.first()));
        QVERIFY(!QFile::exists(QDir(path(folder)).filePath(fileName + QStringLiteral(".csv"))));
    }
};

QTEST_MAIN(tst_Files)
#include "tst_files.moc"
