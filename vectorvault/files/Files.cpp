#include "vectorvault/files/Files.h"

#include "vectorvault/SystemErrorText.h"
#include "vectorvault/VectorvaultError.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/files/LocalPath.h"
#include "vectorvault/stores/AtomicFile.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <charconv>
#include <stack>
#include <sys/stat.h>

namespace vectorvault {

namespace {

struct Status {
    bool isDirectory = false;
    qint64 size = 0;
};

// A local file's own status (a link is not followed); throws VectorvaultError.
Status statusOf(const QUrl& url)
{
    if (!url.isLocalFile())
        throw VectorvaultError(QStringLiteral("%1 is not a local file.").arg(url.toString()));
    struct stat status {};
    if (::lstat(LocalPath::of(url).constData(), &status) != 0)
        throw VectorvaultError(systemErrorText(errno));
    return {S_ISDIR(status.st_mode), qint64(status.st_size)};
}

// The address without a trailing separator, so that a folder's name is its last part.
QUrl cleaned(const QUrl& url)
{
    return url.isLocalFile() ? LocalPath::url(LocalPath::cleaned(LocalPath::of(url))) : url;
}

// The bytes of a regular file, not through a symbolic link; throws VectorvaultError.
QByteArray contentsOf(const QUrl& url)
{
    const std::unique_ptr<QFile> file = StoredFile::openRegular(LocalPath::of(url), StoredFile::Links::Refuse);
    return StoredFile::readAtMost(*file, Files::maximumTextFileSize);
}

// The whole file as UTF-8 text; throws VectorvaultError.
QString utf8Contents(const QUrl& url)
{
    const QByteArray bytes = contentsOf(url);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw VectorvaultError(QStringLiteral("The file is not UTF-8 text."));
    return text;
}

std::optional<QString> textOf(const DiskItem& item)
{
    const QString extension = QFileInfo(item.fileUrl.toLocalFile()).suffix().toLower();
    if (extension == QLatin1String("txt")) {
        try {
            return utf8Contents(item.fileUrl);
        } catch (const VectorvaultError& error) {
            log(QStringLiteral("Error reading file: ") + error.message());
            return std::nullopt;
        }
    }
    if (extension == QLatin1String("pdf"))
        return Files::pdfText(item.fileUrl);
    return Files::readText(item.fileUrl);
}

// One CSV field. A spreadsheet takes a value beginning with one of these for a formula (a link, a command), so it
// gets a single quote in front, which makes it text; a value that itself begins with a quote gets one too, so that
// dropping one leading quote always gives the value back.
QString csvField(const QString& value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r'");
    QString field = value;
    if (!field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    field.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// Each value as the shortest decimal text that reads back as the same float.
QString embeddingText(const Embedding& embedding)
{
    QStringList values;
    values.reserve(embedding.size());
    for (float value : embedding) {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        values.append(QString::fromLatin1(buffer, end - buffer));
    }
    return values.join(QLatin1Char(' '));
}

QString metadataText(const SimilarityIndex::Metadata& metadata)
{
    QByteArray json;
    IndexItemJson::appendMetadata(json, metadata);
    return QString::fromUtf8(json);
}

void writeCsvFile(const QString& text, const QString& fileName, const QString& directory)
{
    const QString folder =
        directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : directory;
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(fileName + QStringLiteral(".csv"));
    try {
        // The name comes from the caller: it may only name a file in the folder itself.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName == QLatin1String("..") ||
            fileName.contains(QChar(0)))
            throw VectorvaultError(QStringLiteral("The file name \"%1\" does not name a file in %2.")
                                       .arg(fileName, QDir::toNativeSeparators(folder)));
        if (!QFileInfo(folder).isDir())
            throw VectorvaultError(
                QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(folder)));
        AtomicFile::write(path, text.toUtf8());
        log(QStringLiteral("CSV file saved at: ") + QUrl::fromLocalFile(path).toString());
    } catch (const VectorvaultError& error) {
        log(QStringLiteral("Error writing CSV file: ") + error.message());
    }
}

} // namespace

bool Files::isDirectory(const QUrl& url)
{
    try {
        return statusOf(url).isDirectory;
    } catch (const VectorvaultError&) {
        return false;
    }
}

QFuture<std::optional<DiskItem>> Files::scan(const QUrl& url)
{
    return QtConcurrent::run([url = cleaned(url)]() -> std::optional<DiskItem> {
        try {
            const Status status = statusOf(url);
            return DiskItem::buildNow(url, status.isDirectory, status.size);
        } catch (const VectorvaultError& error) {
            log(QStringLiteral("Error: ") + error.message());
            return std::nullopt;
        }
    });
}

QFuture<std::optional<DiskItem>> Files::fileItem(const QUrl& url)
{
    return QtConcurrent::run([url = cleaned(url)]() -> std::optional<DiskItem> {
        try {
            const Status status = statusOf(url);
            if (status.isDirectory)
                return std::nullopt;
            return DiskItem::buildNow(url, false, status.size);
        } catch (const VectorvaultError& error) {
            log(QStringLiteral("Error: ") + error.message());
            return std::nullopt;
        }
    });
}

QList<Files::FileTextContents> Files::textContents(const QList<DiskItem>& items)
{
    QList<FileTextContents> contents;
    // Depth first without recursion: the items still to visit, the next one on top.
    std::stack<const DiskItem*> pending;
    for (auto item = items.crbegin(); item != items.crend(); ++item)
        pending.push(&*item);
    while (!pending.empty()) {
        const DiskItem* item = pending.top();
        pending.pop();
        if (item->children) {
            for (auto child = item->children->crbegin(); child != item->children->crend(); ++child)
                pending.push(&*child);
            continue;
        }
        if (std::optional<QString> text = textOf(*item))
            contents.append({item->fileId, *text, item->fileUrl});
    }
    return contents;
}

std::optional<QString> Files::readText(const QUrl& url)
{
    try {
        QString text = utf8Contents(url);
        if (containsWord(text))
            return text;
        return std::nullopt;
    } catch (const VectorvaultError& error) {
        log(QStringLiteral("Error reading file content: ") + error.message());
        return std::nullopt;
    }
}

bool Files::containsWord(const QString& text)
{
    for (const char32_t codePoint : text.toUcs4()) {
        switch (QChar::category(codePoint)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
            return true;
        default:
            break;
        }
    }
    return false;
}

std::optional<QString> Files::pdfText(const QUrl& url, const PdfText::Limits& limits)
{
    QByteArray pdf;
    try {
        pdf = contentsOf(url);
    } catch (const VectorvaultError& error) {
        log(QStringLiteral("Failed to load PDF document. ") + error.message());
        return std::nullopt;
    }
    std::optional<PdfText> text = PdfText::read(pdf, limits);
    if (!text) {
        log(QStringLiteral("Failed to load PDF document."));
        return std::nullopt;
    }
    if (text->stop != PdfText::Stop::AtTheEnd) {
        const QString reason = text->stop == PdfText::Stop::PageLimit
                                   ? QStringLiteral("the limit is %1 pages").arg(limits.pages)
                                   : QStringLiteral("the time limit of %1 ms was reached").arg(limits.time.count());
        log(QStringLiteral("Read the first %1 of %2 pages of %3: %4.")
                .arg(text->pagesRead)
                .arg(text->pageCount)
                .arg(url.toString(), reason));
    }
    return std::move(text->text);
}

QString Files::csvText(const QStringList& rows)
{
    QStringList fields;
    fields.reserve(rows.size());
    for (const QString& row : rows)
        fields.append(csvField(row));
    return fields.join(QLatin1Char('\n'));
}

QString Files::itemsCsvText(const QList<SimilarityIndex::IndexItem>& items)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const SimilarityIndex::IndexItem& item : items) {
        lines.append(csvField(item.id) + QLatin1Char(',') + csvField(item.text) + QLatin1Char(',') +
                     csvField(embeddingText(item.embedding)) + QLatin1Char(',') +
                     csvField(metadataText(item.metadata)));
    }
    return QStringLiteral("id,text,embedding,metadata\n") + lines.join(QLatin1Char('\n'));
}

void Files::writeCSV(const QStringList& rows, const QString& fileName, const QString& directory)
{
    writeCsvFile(csvText(rows), fileName, directory);
}

void Files::exportItemsCSV(const QList<SimilarityIndex::IndexItem>& items, const QString& fileName,
                           const QString& directory)
{
    writeCsvFile(itemsCsvText(items), fileName, directory);
}

} // namespace vectorvault
