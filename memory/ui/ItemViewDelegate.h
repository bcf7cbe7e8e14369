#pragma once

#include <QHash>
#include <QRect>
#include <QSet>
#include <QStyledItemDelegate>
#include <QUrl>

#include <optional>

namespace quillwork {

// Draws each stored chunk of the memory list as a card, so that a memory of any size costs one view: the text in a
// monospaced font on a rounded card with its line breaks, cut to five lines with a button that expands it when it
// needs more, and below it the link to the page it came from, the date it was stored, a copy button and a delete
// button. The clicks on those parts are handled here; deleting is asked of the owner through `deleteRequested`.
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
    // How much of a card's text is shown.
    struct TextLines {
        int shown = 0;
        // The text needs more than five lines: the card has an expand button.
        bool cut = false;
    };

    explicit ItemViewDelegate(QObject* parent = nullptr);

    Geometry geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    bool isExpanded(const QString& id) const { return m_expanded.contains(id); }
    // Shows all of the card's text, or five lines again.
    void toggleExpanded(const QModelIndex& index);
    // The card's whole text on the clipboard.
    static void copyText(const QModelIndex& index);
    // Asks the owner to delete the card's chunk.
    void requestDelete(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The text as the card draws it: trailing blanks and breaks removed, and each line break (U+000A to U+000D,
    // U+0085, U+2028, U+2029; a CR LF pair is one) a break of the drawn lines.
    static QString shownText(const QString& text);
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
    // The card's text lines within `area`, the card less its padding.
    TextLines textLines(const QRect& area, const QModelIndex& index) const;

    QSet<QString> m_expanded;
};

} // namespace quillwork
