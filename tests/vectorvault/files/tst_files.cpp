#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/files/Files.h"
#include "vectorvault/files/LocalPath.h"
#include "vectorvault/stores/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using vectorvault::DiskItem;
using vectorvault::Files;
using vectorvault::LocalPath;
using vectorvault::PdfText;
using vectorvault::SimilarityIndex;

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

void writeFile(const QByteArray& path, const QByteArray& contents)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY2(descriptor >= 0, path.constData());
    QCOMPARE(::write(descriptor, contents.constData(), size_t(contents.size())), ssize_t(contents.size()));
    ::close(descriptor);
}

void writeFile(const QString& path, const QByteArray& contents)
{
    writeFile(QFile::encodeName(path), contents);
}

// Removes what a folder holds through descriptors: Qt's removal goes by path, which a name that is not UTF-8 or a
// path past the system's limit defeats. Folders are given back their permissions first.
void removeContents(int folder)
{
    DIR* directory = ::fdopendir(::dup(folder));
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status {};
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) {
            ::fchmodat(folder, name.constData(), 0700, 0);
            const int child = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                removeContents(child);
                ::close(child);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
    ::closedir(directory);
}

// What was done to a watched file since the last call: its inotify events, joined.
quint32 eventsOn(int watch)
{
    quint32 events = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        if (got <= 0)
            return events;
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            events |= event->mask;
            offset += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

// A PDF made with Qt's own writer, so its text is known: each page draws its lines at their positions.
struct PdfLine {
    QPointF position;
    QString text;
};

void writePdf(const QString& path, const QList<QList<PdfLine>>& pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        if (page > 0)
            writer.newPage();
        for (const PdfLine& line : pages.at(page))
            painter.drawText(line.position, line.text);
    }
}

void writePdf(const QString& path, const QString& text)
{
    writePdf(path, {{{QPointF(200, 400), text}}});
}

std::optional<DiskItem> scanned(const QByteArray& path)
{
    QFuture<std::optional<DiskItem>> future = Files::scan(LocalPath::url(path));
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

const DiskItem* findByUrl(const DiskItem& tree, const QUrl& url)
{
    if (tree.fileUrl == url)
        return &tree;
    if (tree.children)
        for (const DiskItem& each : *tree.children)
            if (const DiskItem* found = findByUrl(each, url))
                return found;
    return nullptr;
}

// The records of a CSV file as Python's csv module reads them.
QList<QStringList> readWithPython(const QString& path)
{
    static const QString script = QStringLiteral("import csv, json, sys\n"
                                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                 "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning() << "python3 could not read the CSV file:" << python.errorString() << python.readAllStandardError();
        return {};
    }
    QList<QStringList> records;
    for (const QJsonValue& record : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : record.toArray())
            fields.append(field.toString());
        records.append(fields);
    }
    return records;
}

// A written field gives its value back with one leading quote dropped.
QString valueOf(const QString& field)
{
    return field.startsWith(QLatin1Char('\'')) ? field.mid(1) : field;
}

} // namespace

class tst_Files final : public QObject {
    Q_OBJECT

private:
    QStringList m_log;
    std::unique_ptr<QTemporaryDir> m_folder;
    // The first path in the fixture's deep folder that is too long for the system.
    QByteArray m_tooLong;

    QString path(const QString& name) const { return m_folder->filePath(name); }
    QByteArray treePath(const QByteArray& name = {}) const
    {
        const QByteArray tree = QFile::encodeName(path(QStringLiteral("tree")));
        return name.isEmpty() ? tree : LocalPath::child(tree, name);
    }

    // A folder with one of each kind of entry a user's folder may hold, the awkward ones included.
    void makeTree()
    {
        for (const char* folder : {"", "sub", "empty", "locked", "listed", "deep", "d\xff"})
            QCOMPARE(::mkdir(treePath(folder).constData(), 0700), 0);
        writeFile(treePath("sub/data.bin"), QByteArray(100, 'x'));
        writeFile(treePath(".hidden"), "hi");
        writeFile(treePath("locked/secret.txt"), "secret");
        writeFile(treePath("listed/secret.txt"), "secret");
        writeFile(treePath("caf\xe9.txt"), "bytes kept");
        writeFile(treePath("d\xff/inner.txt"), "inside");
        writeFile(QFile::encodeName(path(QStringLiteral("outside.txt"))), "outside the folder");
        QCOMPARE(::symlink("sub", treePath("link").constData()), 0);
        QCOMPARE(::symlink("/dev/zero", treePath("zero").constData()), 0);
        QCOMPARE(::symlink("../outside.txt", treePath("outside.txt").constData()), 0);
        QCOMPARE(::mkfifo(treePath("fifo").constData(), 0600), 0);
        QCOMPARE(::mkfifo(treePath("pipe.pdf").constData(), 0600), 0);
        // Folder permissions bind every user but the superuser, which is why the test runs as "nobody" then.
        QCOMPARE(::chmod(treePath("locked").constData(), 0), 0);
        QCOMPARE(::chmod(treePath("listed").constData(), 0400), 0);

        // Folders nested until a path is longer than the system takes, made relative to their parents.
        const QByteArray part(200, 'd');
        QByteArray deepPath = treePath("deep");
        int folder = ::open(deepPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);
        m_tooLong.clear();
        while (m_tooLong.isEmpty()) {
            deepPath = LocalPath::child(deepPath, part);
            if (deepPath.size() >= PATH_MAX)
                m_tooLong = deepPath;
            QCOMPARE(::mkdirat(folder, part.constData(), 0700), 0);
            const int next = ::openat(folder, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = next;
            QVERIFY(folder >= 0);
        }
        ::close(folder);
    }

private Q_SLOTS:
    void initTestCase()
    {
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
        QVERIFY2(m_folder->isValid(), qPrintable(m_folder->errorString()));
    }
    void cleanup()
    {
        const int folder = ::open(QFile::encodeName(m_folder->path()).constData(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            removeContents(folder);
            ::close(folder);
        }
        m_folder.reset();
        vectorvault::setLogSink({});
    }

    void scanListsEachEntryOrSaysWhyNot_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<qint64>("diskSize");
        QTest::addColumn<QString>("line");
        const QString noPermission = QStringLiteral("Error: No permission to read: ");
        QTest::newRow("folder with a file") << QByteArray("sub") << true << true << qint64(100) << QString();
        QTest::newRow("link to that folder, its own size")
            << QByteArray("link") << true << false << qint64(3) << QString();
        QTest::newRow("hidden file") << QByteArray(".hidden") << true << false << qint64(2) << QString();
        QTest::newRow("empty folder") << QByteArray("empty") << true << true << qint64(0) << QString();
        QTest::newRow("FIFO") << QByteArray("fifo") << true << false << qint64(0) << QString();
        QTest::newRow("link to a device") << QByteArray("zero") << true << false << qint64(9) << QString();
        QTest::newRow("link out of the folder")
            << QByteArray("outside.txt") << true << false << qint64(14) << QString();
        QTest::newRow("file name that is not UTF-8")
            << QByteArray("caf\xe9.txt") << true << false << qint64(10) << QString();
        QTest::newRow("folder name that is not UTF-8") << QByteArray("d\xff") << true << true << qint64(6) << QString();
        QTest::newRow("folder that may not be read")
            << QByteArray("locked") << false << true << qint64(0) << noPermission;
        QTest::newRow("folder that may be listed, not entered")
            << QByteArray("listed") << false << true << qint64(0) << noPermission;
        QTest::newRow("path too long below a folder")
            << QByteArray("deep") << true << true << qint64(0) << QStringLiteral("Error: File name too long: ");
    }
    void scanListsEachEntryOrSaysWhyNot()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, kept);
        QFETCH(bool, isDirectory);
        QFETCH(qint64, diskSize);
        QFETCH(QString, line);
        makeTree();

        const std::optional<DiskItem> tree = scanned(treePath());
        QVERIFY(tree);
        QCOMPARE(tree->name, QStringLiteral("tree"));
        // Only the three entries below that cannot be read are reported, each once.
        QCOMPARE(m_log.size(), 3);
        const QUrl url = LocalPath::url(treePath(name));
        const DiskItem* item = findByUrl(*tree, url);
        QCOMPARE(item != nullptr, kept);
        if (!line.isEmpty()) {
            const QUrl reported = name == "deep" ? LocalPath::url(m_tooLong) : url;
            QVERIFY2(m_log.contains(line + reported.toString()), qPrintable(m_log.join(QLatin1Char('\n'))));
        }
        if (!kept)
            return;
        QCOMPARE(item->children.has_value(), isDirectory);
        QCOMPARE(item->diskSize, diskSize);
        QCOMPARE(item->name, QFile::decodeName(name));
        QVERIFY(item->id != item->fileId);
        // The address gives back the bytes of the name, so the file can be found again.
        QCOMPARE(LocalPath::of(item->fileUrl), treePath(name));
    }

    void scanSortsBySizeAndAddsUp()
    {
        QVERIFY(QDir().mkpath(path(QStringLiteral("tree/sub"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("tree/empty"))));
        writeFile(path(QStringLiteral("tree/sub/data.bin")), QByteArray(100, 'x'));
        writeFile(path(QStringLiteral("tree/.hidden")), "hi");
        QVERIFY(QFile::link(QStringLiteral("sub"), path(QStringLiteral("tree/link"))));

        const std::optional<DiskItem> tree = scanned(treePath());
        QVERIFY(tree);
        QCOMPARE(tree->diskSize, qint64(105));
        QList<qint64> sizes;
        for (const DiskItem& each : *tree->children)
            sizes.append(each.diskSize);
        QCOMPARE(sizes, QList<qint64>({100, 3, 2, 0}));
        QCOMPARE(child(*tree, QStringLiteral("sub"))->fileUrl, QUrl::fromLocalFile(path(QStringLiteral("tree/sub"))));
        QVERIFY(m_log.isEmpty());
    }

    void scanOfOneThing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("isDirectory");
        QTest::addColumn<qint64>("diskSize");
        QTest::newRow("plain file") << QStringLiteral("note.txt") << true << false << qint64(5);
        QTest::newRow("empty folder") << QStringLiteral("empty") << true << true << qint64(0);
        QTest::newRow("empty folder with a separator at the end")
            << QStringLiteral("empty/") << true << true << qint64(0);
        QTest::newRow("missing") << QStringLiteral("missing") << false << false << qint64(0);
        QTest::newRow("folder that may not be read") << QStringLiteral("locked") << false << false << qint64(0);
    }
    void scanOfOneThing()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QFETCH(bool, isDirectory);
        QFETCH(qint64, diskSize);
        writeFile(path(QStringLiteral("note.txt")), "hello");
        QVERIFY(QDir().mkpath(path(QStringLiteral("empty"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("locked"))));
        QVERIFY(QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::Permissions()));

        const std::optional<DiskItem> item = scanned(QFile::encodeName(path(name)));
        QCOMPARE(item.has_value(), found);
        if (!found) {
            QCOMPARE(m_log.size(), 1);
            QVERIFY(m_log.first().startsWith(QStringLiteral("Error: ")));
            return;
        }
        QCOMPARE(item->name, QDir(path(name)).dirName());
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

    void readerTakesOnlyRegularFilesInTheFolder_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        const QString none = QStringLiteral("<none>");
        const QString notRegular = QStringLiteral("not a regular file");
        const QString link = QStringLiteral("a symbolic link, which is not followed");
        QTest::newRow("file name that is not UTF-8")
            << QByteArray("caf\xe9.txt") << QStringLiteral("bytes kept") << QString();
        QTest::newRow("file in a folder whose name is not UTF-8")
            << QByteArray("d\xff/inner.txt") << QStringLiteral("inside") << QString();
        QTest::newRow("FIFO") << QByteArray("fifo") << none << notRegular;
        QTest::newRow("FIFO named as a PDF") << QByteArray("pipe.pdf") << none << notRegular;
        QTest::newRow("link to a device") << QByteArray("zero") << none << link;
        QTest::newRow("link out of the folder") << QByteArray("outside.txt") << none << link;
        QTest::newRow("link to a folder") << QByteArray("link") << none << link;
        QTest::newRow("device") << QByteArray("/dev/zero") << none << notRegular;
    }
    void readerTakesOnlyRegularFilesInTheFolder()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        QFETCH(QString, line);
        makeTree();
        const std::optional<DiskItem> tree = scanned(treePath());
        QVERIFY(tree);
        m_log.clear();
        const QByteArray itemPath = name.startsWith('/') ? name : treePath(name);
        const DiskItem* found = findByUrl(*tree, LocalPath::url(itemPath));
        const DiskItem item = found ? *found : DiskItem(LocalPath::name(itemPath), LocalPath::url(itemPath), 0);

        const QList<Files::FileTextContents> read = Files::textContents({item});
        if (text == QStringLiteral("<none>")) {
            QVERIFY(read.isEmpty());
            QCOMPARE(m_log.size(), 1);
            QVERIFY2(m_log.first().endsWith(line), qPrintable(m_log.first()));
        } else {
            QCOMPARE(read, QList<Files::FileTextContents>({{item.fileId, text, item.fileUrl}}));
            QVERIFY(m_log.isEmpty());
        }
    }

    void readerTrustsWhatItReadsNotWhatTheFileClaims()
    {
        // A file of the kernel's claims no size and holds some.
        const QString status = QStringLiteral("/proc/self/status");
        const QList<Files::FileTextContents> read =
            Files::textContents({DiskItem(QStringLiteral("status"), QUrl::fromLocalFile(status), 0)});
        QCOMPARE(read.size(), 1);
        QVERIFY2(read.first().text.startsWith(QStringLiteral("Name:")), qPrintable(read.first().text));

        const auto readAtMost = [&status](qint64 limit) {
            return vectorvault::StoredFile::readAtMost(
                *vectorvault::StoredFile::openRegular(QFile::encodeName(status),
                                                      vectorvault::StoredFile::Links::Refuse),
                limit);
        };
        QVERIFY(readAtMost(1 << 20).size() > 10);
        QVERIFY_THROWS_EXCEPTION(vectorvault::VectorvaultError, readAtMost(10));
        writeFile(path(QStringLiteral("ten")), "0123456789");
        QCOMPARE(
            vectorvault::StoredFile::readAtMost(*vectorvault::StoredFile::openRegular(path(QStringLiteral("ten"))), 10),
            QByteArray("0123456789"));
    }

    // A file that holds more than the readers take is refused by the size it has, before a byte of it is read: a
    // sparse file of 300 MB would otherwise have 256 MB of it in memory at once.
    void tooLargeFileIsRefusedUnread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("pdf") << QStringLiteral("huge.pdf") << QStringLiteral("Failed to load PDF document. ");
        QTest::newRow("txt") << QStringLiteral("huge.txt") << QStringLiteral("Error reading file: ");
        QTest::newRow("any other") << QStringLiteral("huge.md") << QStringLiteral("Error reading file content: ");
    }
    void tooLargeFileIsRefusedUnread()
    {
        QFETCH(QString, name);
        QFETCH(QString, logLine);
        const QString file = path(name);
        const qint64 size = 300LL * 1024 * 1024;
        writeFile(file, "%PDF-1.7\n");
        QCOMPARE(::truncate(QFile::encodeName(file).constData(), size), 0);
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(file).constData(), IN_OPEN | IN_ACCESS) >= 0);

        const DiskItem item(name, QUrl::fromLocalFile(file), size);
        QCOMPARE(Files::textContents({item}), QList<Files::FileTextContents>());
        QCOMPARE(m_log, QStringList(logLine + QStringLiteral("Failed to read %1: it is larger than %2 bytes")
                                                  .arg(file)
                                                  .arg(Files::maximumTextFileSize)));
        const quint32 events = eventsOn(watch);
        QVERIFY(events & IN_OPEN);
        QVERIFY2(!(events & IN_ACCESS), "the file was read");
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

    void pdfTextReadsColumnByColumn()
    {
        // Two columns whose lines share their baselines, as a journal's page sets them.
        QList<PdfLine> page;
        QStringList left;
        QStringList right;
        for (int line = 0; line < 12; ++line) {
            left.append(QStringLiteral("Apples grow on tree %1 here").arg(line + 1));
            right.append(QStringLiteral("Rivers run to sea %1 there").arg(line + 1));
            const qreal y = 1200 + 240 * line;
            page.append({QPointF(600, y), left.last()});
            page.append({QPointF(5400, y), right.last()});
        }
        const QString file = path(QStringLiteral("columns.pdf"));
        writePdf(file, {page});

        const std::optional<QString> text = Files::pdfText(QUrl::fromLocalFile(file));
        QVERIFY(text);
        QStringList lines = text->split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        QCOMPARE(lines, left + right);

        // The text is the one pdftotext gives by default.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY2(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0, qPrintable(pdftotext.errorString()));
        QCOMPARE(*text, QString::fromUtf8(pdftotext.readAllStandardOutput()));
    }

    void pdfTextStopsAtItsBounds_data()
    {
        using namespace std::chrono_literals;
        QTest::addColumn<int>("maximumPages");
        QTest::addColumn<qint64>("maximumMilliseconds");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("reason");
        QTest::newRow("within the bounds") << 100 << qint64(60000) << 3 << QString();
        QTest::newRow("page bound") << 2 << qint64(60000) << 2 << QStringLiteral("the limit is 2 pages.");
        QTest::newRow("time bound, the first page still read")
            << 100 << qint64(0) << 1 << QStringLiteral("the time limit of 0 ms was reached.");
    }
    void pdfTextStopsAtItsBounds()
    {
        QFETCH(int, maximumPages);
        QFETCH(qint64, maximumMilliseconds);
        QFETCH(int, pages);
        QFETCH(QString, reason);
        const QStringList pageTexts{QStringLiteral("First page"), QStringLiteral("Second page"),
                                    QStringLiteral("Third page")};
        QList<QList<PdfLine>> document;
        for (const QString& text : pageTexts)
            document.append({{QPointF(600, 1200), text}});
        const QString file = path(QStringLiteral("pages.pdf"));
        writePdf(file, document);

        const std::optional<QString> text =
            Files::pdfText(QUrl::fromLocalFile(file), {maximumPages, std::chrono::milliseconds(maximumMilliseconds)});
        QVERIFY(text);
        // Each page ends with a form feed, as pdftotext's pages do.
        QVERIFY(text->endsWith(QLatin1Char('\f')));
        QStringList read = text->split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        for (QString& page : read)
            page = page.trimmed();
        QCOMPARE(read, pageTexts.first(pages));
        if (reason.isEmpty()) {
            QVERIFY(m_log.isEmpty());
        } else {
            QCOMPARE(m_log, QStringList(QStringLiteral("Read the first %1 of 3 pages of %2: %3")
                                            .arg(pages)
                                            .arg(QUrl::fromLocalFile(file).toString(), reason)));
        }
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

    void csvFieldsReadBackExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << QStringLiteral("plain") << QStringLiteral("plain");
        QTest::newRow("comma") << QStringLiteral("with, comma") << QStringLiteral("with, comma");
        QTest::newRow("quotes") << QStringLiteral("with \"quotes\"") << QStringLiteral("with \"quotes\"");
        QTest::newRow("line breaks") << QStringLiteral("two\nlines\r\nthree") << QStringLiteral("two\nlines\r\nthree");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"https://example.org\",\"x\")")
                                 << QStringLiteral("'=HYPERLINK(\"https://example.org\",\"x\")");
        QTest::newRow("plus") << QStringLiteral("+1+2") << QStringLiteral("'+1+2");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
        QTest::newRow("carriage return") << QStringLiteral("\r=1") << QStringLiteral("'\r=1");
        QTest::newRow("quote at the start") << QStringLiteral("'quoted") << QStringLiteral("''quoted");
        QTest::newRow("formula sign inside") << QStringLiteral("a=1") << QStringLiteral("a=1");
    }
    void csvFieldsReadBackExactly()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);

        Files::writeCSV({value, QStringLiteral("next")}, QStringLiteral("rows"), m_folder->path());
        QCOMPARE(readWithPython(path(QStringLiteral("rows.csv"))),
                 QList<QStringList>({{field}, {QStringLiteral("next")}}));

        const SimilarityIndex::IndexItem item{value, value, {-1.5F, 0.25F}, {{QStringLiteral("key"), value}}};
        Files::exportItemsCSV({item}, QStringLiteral("items"), m_folder->path());
        const QList<QStringList> records = readWithPython(path(QStringLiteral("items.csv")));
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1).size(), 4);
        QCOMPARE(records.at(1).at(0), field);
        QCOMPARE(records.at(1).at(1), field);
        QCOMPARE(records.at(1).at(2), QStringLiteral("'-1.5 0.25"));
        const QJsonObject metadata = QJsonDocument::fromJson(valueOf(records.at(1).at(3)).toUtf8()).object();
        QCOMPARE(metadata, QJsonObject({{QStringLiteral("key"), value}}));
        QCOMPARE(valueOf(field), value);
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
        QCOMPARE(readWithPython(file), expected);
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
             {{QStringLiteral("url"), QStringLiteral("https://example.org/?a=\"b\"; c: d")},
              {QStringLiteral("source"), QStringLiteral("user")}}},
            {QStringLiteral("chunk_2"), QStringLiteral("Second"), {}, {}},
        };
        Files::exportItemsCSV(items, QStringLiteral("items"), m_folder->path());
        const QList<QStringList> records = readWithPython(path(QStringLiteral("items.csv")));
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0), QStringList({QStringLiteral("id"), QStringLiteral("text"), QStringLiteral("embedding"),
                                             QStringLiteral("metadata")}));
        QCOMPARE(
            records.at(1),
            QStringList({QStringLiteral("chunk_1"), QStringLiteral("Line one,\n\"quoted\" line two"),
                         QStringLiteral("0.1 -2.5 1e-07"),
                         QStringLiteral("{\"source\":\"user\",\"url\":\"https://example.org/?a=\\\"b\\\"; c: d\"}")}));
        QCOMPARE(records.at(2),
                 QStringList({QStringLiteral("chunk_2"), QStringLiteral("Second"), QString(), QStringLiteral("{}")}));
        const QStringList values = records.at(1).at(2).split(QLatin1Char(' '));
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(values.at(i).toFloat(), items.first().embedding.at(i));
        const QJsonObject metadata = QJsonDocument::fromJson(records.at(1).at(3).toUtf8()).object();
        QCOMPARE(metadata.toVariantMap().size(), 2);
        QCOMPARE(metadata.value(QStringLiteral("url")).toString(), items.first().metadata.value(QStringLiteral("url")));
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
