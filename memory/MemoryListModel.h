#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillwork {

class SimilarityIndexController;

// The stored chunks of the memory as the memory list shows them: newest first, narrowed to those whose text holds
// the search text when case and accents are ignored. The memory is read again at each change notice of the
// controller. The search runs on worker threads; until it answers, the rows of the previous search stay, and a
// search overtaken by a newer one (or by a change of the memory) is dropped. New rows come as a change of layout
// in which every persistent index (a view's current card among them) follows its chunk to its new row, or becomes
// invalid when the chunk is no longer shown.
class MemoryListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoryListModel)

public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole, MetadataRole };
    using Items = QList<vectorvault::SimilarityIndex::IndexItem>;

    // `locale` is the ICU locale name whose collation decides what matches.
    MemoryListModel(SimilarityIndexController& memory, QString locale, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const vectorvault::SimilarityIndex::IndexItem& item(int row) const;

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // Whether the rows answer the current search text and memory.
    bool isSettled() const { return m_settled; }

    // The positions in `items` of the items whose text holds `pattern`, in order. Slices of the items are matched
    // side by side on the thread pool, and no thread of it waits for another: one thread is enough.
    static QFuture<QList<qsizetype>> matchingRows(const Items& items, const QString& pattern, const QString& locale);

Q_SIGNALS:
    // The rows now answer the current search text and memory.
    void settled();

private:
    void reload();
    void show(const Items& items, const QList<qsizetype>& rows);
    // The indexes of the rows that show the chunks with these ids, an invalid index for one not shown.
    QModelIndexList indexesOf(const QStringList& ids) const;

    SimilarityIndexController& m_memory;
    QString m_locale;
    Items m_items;
    QList<qsizetype> m_rows;
    QString m_searchText;
    int m_search = 0;
    bool m_settled = true;
};

} // namespace quillwork
