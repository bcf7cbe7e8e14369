#pragma once

#include "vectorvault/files/DiskItem.h"
#include "vectorvault/files/PdfText.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace vectorvault {

// Utilities that feed documents into an index: scan a folder into a tree of items, read the text of its plain-text
// and PDF files, and write rows or index records as CSV. Failures are reported by a printed line and an absent
// result, never by an exception.
class Files final {
public:
    // The text of one file; `id` is the `fileId` of the item it was read from.
    struct FileTextContents {
        QUuid id;
        QString text;
        QUrl fileUrl;

        friend bool operator==(const FileTextContents&, const FileTextContents&) = default;
    };

    // The text utilities read no file that holds more than this, whatever size it claims; one that claims more is
    // refused before a byte of it is read.
    static constexpr qint64 maximumTextFileSize = 256LL * 1024 * 1024;

    Files() = delete;

    // Whether the address names a folder (a symbolic link is not followed); false when its status cannot be read.
    static bool isDirectory(const QUrl& url);
    // The tree of a file or folder (DiskItem::build), or none with the line "Error: <description>".
    static QFuture<std::optional<DiskItem>> scan(const QUrl& url);
    // The item of one file; none for a folder, or on failure with the line "Error: <description>".
    static QFuture<std::optional<DiskItem>> fileItem(const QUrl& url);
    // The text of every readable file in the trees, depth first in order: ".txt" files whole as UTF-8, ".pdf"
    // files by their pages, any other file when its UTF-8 text holds a word character. Only regular files are read,
    // never a symbolic link (its target, when inside the scanned folder, is an item of its own), a FIFO or a device.
    static QList<FileTextContents> textContents(const QList<DiskItem>& items);
    // A file's UTF-8 text when it holds a word character.
    static std::optional<QString> readText(const QUrl& url);
    // Whether the text holds a letter, a mark, a decimal digit or a connector such as "_".
    static bool containsWord(const QString& text);
    // The text of a PDF document's pages (PdfText), up to the limits; a limit that cuts the text short is logged.
    static std::optional<QString> pdfText(const QUrl& url, const PdfText::Limits& limits = {});

    // A one-column CSV file "<fileName>.csv", each row one quoted field, in `directory` (by default the user's
    // documents folder, which is not created). A file name that would leave the folder is refused. A field that a
    // spreadsheet would take for a formula (one beginning with "=", "+", "-", "@", a tab or a carriage return) is
    // written with a single quote in front, and so is one beginning with a single quote, so that dropping one
    // leading quote gives every value back.
    static void writeCSV(const QStringList& rows, const QString& fileName, const QString& directory = {});
    // The records as CSV with the header "id,text,embedding,metadata", in the same place and with the same
    // quoting as writeCSV; the metadata is a JSON object of strings.
    static void exportItemsCSV(const QList<SimilarityIndex::IndexItem>& items, const QString& fileName,
                               const QString& directory = {});
    // The text of those files (a line break between rows, none after the last).
    static QString csvText(const QStringList& rows);
    static QString itemsCsvText(const QList<SimilarityIndex::IndexItem>& items);
};

} // namespace vectorvault
