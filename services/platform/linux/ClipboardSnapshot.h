#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QMimeData;

namespace quillwork {

// What the clipboard held, each format that delivered data with its data, kept so that it can be put back; and
// what could not be kept (too large, or its owner too slow), so that the user can be told.
class ClipboardSnapshot final {
public:
    // Of the X selection targets a clipboard offers, those worth reading, in the order to read them: text first,
    // images last; the protocol's own targets and the older text encodings that the text covers left out.
    static QList<QByteArray> targetsToKeep(const QList<QByteArray>& offered);

    // Keeps the data of a target; an empty one delivers nothing and is not offered again.
    void keep(const QByteArray& target, const QByteArray& data);
    void leaveOut(const QByteArray& target);

    bool isEmpty() const { return m_formats.isEmpty(); }
    bool hasImage() const;
    qsizetype size() const;
    // Whether every format that held data was kept.
    bool isWhole() const { return m_leftOut.isEmpty(); }
    const QStringList& leftOut() const { return m_leftOut; }
    // A new copy for the clipboard to own, offering exactly the kept formats.
    std::unique_ptr<QMimeData> toMimeData() const;

private:
    QList<std::pair<QString, QByteArray>> m_formats;
    QStringList m_leftOut;
};

} // namespace quillwork
