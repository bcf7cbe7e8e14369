#include "memory/MemoryListModel.h"

#include "memory/PrimaryStrengthMatcher.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/Continuation.h"

#include <QHash>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace quillwork {

namespace {

MemoryListModel::Items newestFirst(const SimilarityIndexController& memory)
{
    if (!memory.similarityIndex()) {
        return {};
    }
    MemoryListModel::Items items = memory.similarityIndex()->indexItems();
    std::reverse(items.begin(), items.end());
    return items;
}

QList<qsizetype> everyRow(const MemoryListModel::Items& items)
{
    QList<qsizetype> rows(items.size());
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

struct Slice {
    qsizetype begin = 0;
    qsizetype end = 0;
};

} // namespace

MemoryListModel::MemoryListModel(SimilarityIndexController& memory, QString locale, QObject* parent)
    : QAbstractListModel(parent)
    , m_memory(memory)
    , m_locale(std::move(locale))
{
    connect(&m_memory, &SimilarityIndexController::changed, this, &MemoryListModel::reload);
    reload();
}

int MemoryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MemoryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const vectorvault::SimilarityIndex::IndexItem& shown = item(index.row());
    switch (role) {
    case IdRole:
        return shown.id;
    case Qt::DisplayRole:
    case TextRole:
        return shown.text;
    case MetadataRole:
        return QVariant::fromValue(shown.metadata);
    default:
        return {};
    }
}

const vectorvault::SimilarityIndex::IndexItem& MemoryListModel::item(int row) const
{
    return m_items.at(m_rows.at(row));
}

void MemoryListModel::setSearchText(const QString& text)
{
    if (text == m_searchText) {
        return;
    }
    m_searchText = text;
    reload();
}

void MemoryListModel::reload()
{
    const int search = ++m_search;
    Items items = newestFirst(m_memory);
    if (m_searchText.isEmpty() || items.isEmpty()) {
        show(items, everyRow(items));
        return;
    }
    m_settled = false;
    // A search asked for before these rows arrive (the next key typed) overtakes them: only the newest search's
    // rows are ever shown.
    vectorvault::continueOn(this, matchingRows(items, m_searchText, m_locale))
        .then([this, search, items](const QList<qsizetype>& rows) {
            if (search == m_search) {
                show(items, rows);
            }
        });
}

void MemoryListModel::show(const Items& items, const QList<qsizetype>& rows)
{
    // A change of layout, not a reset: a reset would drop the view's current card, and the view would make the top
    // card current when it next got the focus, so that a key meant for the chosen card acted on another.
    Q_EMIT layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QStringList ids;
    ids.reserve(persistent.size());
    for (const QModelIndex& index : persistent) {
        ids.append(item(index.row()).id);
    }
    m_items = items;
    m_rows = rows;
    changePersistentIndexList(persistent, indexesOf(ids));
    Q_EMIT layoutChanged();
    m_settled = true;
    Q_EMIT settled();
}

QModelIndexList MemoryListModel::indexesOf(const QStringList& ids) const
{
    // One pass over the rows, however many ids are asked for.
    QHash<QString, int> rowOf;
    for (const QString& id : ids) {
        rowOf.insert(id, -1);
    }
    qsizetype missing = rowOf.size();
    for (int row = 0; missing > 0 && row < rowCount(); ++row) {
        const auto found = rowOf.find(item(row).id);
        if (found != rowOf.end() && *found < 0) {
            *found = row;
            --missing;
        }
    }
    QModelIndexList indexes;
    indexes.reserve(ids.size());
    for (const QString& id : ids) {
        const int row = rowOf.value(id);
        indexes.append(row < 0 ? QModelIndex() : index(row));
    }
    return indexes;
}

QFuture<QList<qsizetype>> MemoryListModel::matchingRows(const Items& items, const QString& pattern,
                                                        const QString& locale)
{
    // Several slices per thread, so that a slice of long texts does not hold up the others.
    const qsizetype sliceCount = std::max(1, QThreadPool::globalInstance()->maxThreadCount() * 4);
    const qsizetype sliceSize = (items.size() + sliceCount - 1) / sliceCount;
    QList<Slice> slices;
    for (qsizetype begin = 0; begin < items.size(); begin += sliceSize) {
        slices.append({begin, std::min(items.size(), begin + sliceSize)});
    }
    return QtConcurrent::mappedReduced<QList<qsizetype>>(
        std::move(slices),
        [items, pattern, locale](const Slice& slice) {
            PrimaryStrengthMatcher matcher(pattern, locale);
            QList<qsizetype> rows;
            for (qsizetype position = slice.begin; position < slice.end; ++position) {
                if (matcher.matches(items.at(position).text)) {
                    rows.append(position);
                }
            }
            return rows;
        },
        [](QList<qsizetype>& rows, const QList<qsizetype>& part) { rows.append(part); }, QtConcurrent::OrderedReduce);
}

} // namespace quillwork
