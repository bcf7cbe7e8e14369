#pragma once

#include <QHash>
#include <QRect>
#include <QSet>
#include <QStyledItemDelegate>
#include <QUrl>

#include <optional>

namespace quillwork {

// Draws each stored chunk of the memory list as a card, so that a memory of any size costs one view: the text in a
// monospaced font on a rounded card, cut to five lines with a button that expands it, and below it the link to the
// page it came from, the date it was stored, a copy button and a delete button. The clicks on those parts are
// handled here; deleting is asked of the owner through `deleteRequested`.
class ItemViewDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemViewDelegate)

public:
    static constexpr int collapsedLines = 5;
    static constexpr int expandedLines = 100;
    static constexpr int padding = 8;
    static constexpr int buttonSize = 22;

    // Where the parts of one card lie; an empty rectangle for a part the card does not show.
    struct Geometry {
        QRect card;
        QRect text;
        QRect expandButton;
        QRect link;
        QRect created;
        QRect copyButton;
        QRect deleteButton;
        int shownLines = 0;
    };

    explicit ItemViewDelegate(QObject* parent = nullptr);

    Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool isExpanded(const QString& id) const { return m_expanded.contains(id); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // A text is cut to five lines with an expand button when it has five line breaks or more (each of U+000A to
    // U+000D, U+0085, U+2028 and U+2029 counts, so a CR LF pair counts twice).
    static bool isExpandable(const QString& text);
    // The card's link: the "url" entry when it parses and is not empty.
    static std::optional<QUrl> link(const QMap<QString, QString>& metadata);
    // The "created" entry as the card shows it: the time for today, else the date; none when it does not parse
    // (fractional seconds included).
    static std::optional<QString> createdText(const QMap<QString, QString>& metadata);

Q_SIGNALS:
    void deleteRequested(const QString& id);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QFont textFont() const;
    int wrappedLineCount(const QString& text, int width, int maximum) const;

    QSet<QString> m_expanded;
};

} // namespace quillwork
