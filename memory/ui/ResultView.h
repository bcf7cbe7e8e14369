#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QDateTime>
#include <QFrame>
#include <QString>
#include <QUrl>

#include <optional>

class QLabel;
class QToolButton;

namespace quillwork {

// One source under a recall answer: the stored chunk in a small monospaced box, cut to five lines with a button that
// opens it to its whole length when it needs more at the box's width, the page it came from, the day it was
// memorized and a button that copies it.
class ResultView final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultView)

public:
    static constexpr int collapsedLines = 5;
    static constexpr int expandedLines = 100;

    explicit ResultView(const vectorvault::SimilarityIndex::SearchResult& result, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    std::optional<QUrl> url() const { return m_url; }
    bool isExpanded() const { return m_expanded; }
    // Whether the text needs more than five lines at the box's present width: then the expand button shows.
    bool isExpandable() const;
    void setExpanded(bool expanded);
    // The text the box shows, without its trailing white space.
    QString shownText() const;

    // The "created" entry as the user reads it: the time when it is today, else the date; none when missing or
    // not an ISO 8601 date and time with a zone.
    static std::optional<QString> createdText(const QMap<QString, QString>& metadata,
                                              const QDateTime& now = QDateTime::currentDateTime());
    // The page a result came from: the "url" entry when it is an address.
    static std::optional<QUrl> parsedUrl(const QMap<QString, QString>& metadata);
    static std::optional<QDateTime> createdDate(const QMap<QString, QString>& metadata);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void copyText() const;
    void applyExpansion();

    QString m_text;
    QMap<QString, QString> m_metadata;
    std::optional<QUrl> m_url;
    bool m_expanded = false;
    QLabel* m_textLabel = nullptr;
    QToolButton* m_expandButton = nullptr;
};

} // namespace quillwork
