#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;
class QSplitter;
class QVBoxLayout;

namespace quillwork {

// The contents of the manager's panes, each made anew whenever its pane is shown (making one sends its screen
// event, as in its own window).
struct ManagerPanes {
    using ContentFactory = std::function<QWidget*()>;

    ContentFactory items;
    ContentFactory memorize;
    ContentFactory dictate;
    ContentFactory recall;
};

// The manager window ("manager-window"): a sidebar with Manage, Memorize, Dictate and Recall, and the chosen tool in
// the detail pane under a title of the manager's. A selection of no row or of several shows a placeholder and the
// window's own title.
class ManagerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ManagerView)

public:
    enum class NavigationItem { add, items, qna, dictate };
    using ScreenEvent = std::function<void(const QString& title)>;

    static std::optional<NavigationItem> navigationItem(const QString& rawValue);
    static QString rawValue(NavigationItem item);
    static QString paneTitle(NavigationItem item);

    ManagerView(ManagerPanes panes, const ScreenEvent& screen, QWidget* parent = nullptr);

    QListWidget* sidebar() const { return m_sidebar; }
    QSplitter* splitter() const { return m_splitter; }
    QSet<NavigationItem> selection() const;
    void select(const QSet<NavigationItem>& items);
    // The pane shown, or none for the placeholder.
    std::optional<NavigationItem> shownPane() const { return m_shownPane; }
    QWidget* paneContent() const { return m_paneContent; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSidebar();
    void showDetail();
    void applyTitle();

    ManagerPanes m_panes;
    QSplitter* m_splitter = nullptr;
    QListWidget* m_sidebar = nullptr;
    QVBoxLayout* m_detail = nullptr;
    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_paneContent;
    std::optional<NavigationItem> m_shownPane;
    std::optional<QString> m_sceneTitle;
};

} // namespace quillwork
