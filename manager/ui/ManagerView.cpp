#include "manager/ui/ManagerView.h"

#include "widgets/MarkdownLabel.h"
#include "widgets/symbols/SymbolImage.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace quillwork {

namespace {

using NavigationItem = ManagerView::NavigationItem;

constexpr int itemRole = Qt::UserRole + 1;
constexpr int identifierRole = Qt::UserRole + 2;

struct SidebarRow {
    NavigationItem item;
    const char* title;
    const char* symbol;
    const char* identifier;
};

// In the sidebar's order.
constexpr SidebarRow sidebarRows[] = {
    {NavigationItem::items, "Manage", "list.bullet", "Manage Link"},
    {NavigationItem::add, "Memorize", "doc.badge.plus", "Add Link"},
    {NavigationItem::dictate, "Dictate", "mic", "Dictation Link"},
    {NavigationItem::qna, "Recall", "sparkle.magnifyingglass", "Question and Answer Link"},
};

QLabel* placeholder()
{
    auto* label = new QLabel(QStringLiteral("Quillwork"));
    label->setObjectName(QStringLiteral("managerPlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 80%); background: rgba(128, 128, 128, 10%);"
                                        "border-radius: 4px;"));
    return label;
}

} // namespace

std::optional<ManagerView::NavigationItem> ManagerView::navigationItem(const QString& rawValue)
{
    for (const NavigationItem item :
         {NavigationItem::add, NavigationItem::items, NavigationItem::qna, NavigationItem::dictate}) {
        if (ManagerView::rawValue(item) == rawValue) {
            return item;
        }
    }
    return std::nullopt;
}

QString ManagerView::rawValue(NavigationItem item)
{
    switch (item) {
    case NavigationItem::add:
        return QStringLiteral("add");
    case NavigationItem::items:
        return QStringLiteral("items");
    case NavigationItem::qna:
        return QStringLiteral("qna");
    case NavigationItem::dictate:
        return QStringLiteral("dictate");
    }
    return {};
}

QString ManagerView::paneTitle(NavigationItem item)
{
    switch (item) {
    case NavigationItem::add:
        return tr("Add to your Quillwork");
    case NavigationItem::items:
        return tr("Manage your Quillwork");
    case NavigationItem::qna:
        return tr("Query your Quillwork");
    case NavigationItem::dictate:
        return tr("Dictate to Quillwork");
    }
    return {};
}

ManagerView::ManagerView(ManagerPanes panes, const ScreenEvent& screen, QWidget* parent)
    : QWidget(parent)
    , m_panes(std::move(panes))
{
    setObjectName(QStringLiteral("managerView"));
    screen(QStringLiteral("Manager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(true);
    m_splitter->addWidget(buildSidebar());
    auto* detail = new QWidget(m_splitter);
    detail->setObjectName(QStringLiteral("managerDetail"));
    m_detail = new QVBoxLayout(detail);
    m_detail->setContentsMargins(0, 0, 0, 0);
    m_splitter->addWidget(detail);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({m_sidebar->minimumWidth(), 10000});
    layout->addWidget(m_splitter);

    select({NavigationItem::items});
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, &ManagerView::showDetail);
    showDetail();
}

QWidget* ManagerView::buildSidebar()
{
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("managerSidebar"));
    auto* column = new QVBoxLayout(sidebar);
    column->setContentsMargins(0, 0, 0, 0);
    m_sidebar = new QListWidget(sidebar);
    m_sidebar->setAccessibleName(tr("Sections"));
    m_sidebar->setObjectName(QStringLiteral("sidebarList"));
    m_sidebar->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_sidebar->setViewMode(QListView::IconMode);
    m_sidebar->setFlow(QListView::TopToBottom);
    m_sidebar->setWrapping(false);
    m_sidebar->setMovement(QListView::Static);
    m_sidebar->setIconSize(QSize(26, 26));
    m_sidebar->setSpacing(8);
    QFont semibold = m_sidebar->font();
    semibold.setWeight(QFont::DemiBold);
    const QColor accent = palette().color(QPalette::Highlight);
    const QFontMetrics titleMetrics(semibold);
    int widest = 0;
    for (const SidebarRow& row : sidebarRows) {
        widest = std::max(widest, titleMetrics.horizontalAdvance(QLatin1String(row.title)));
    }
    // Each row centres its symbol over its title, which stays on one line at its full width.
    const QSize rowSize(std::max(100, widest + 2 * 8 + 16), 26 + 2 * 10 + titleMetrics.height() + 2 * 8);
    for (const SidebarRow& row : sidebarRows) {
        auto* item = new QListWidgetItem(symbolImage(QLatin1String(row.symbol), accent, 26),
                                         QString::fromLatin1(row.title), m_sidebar);
        item->setFont(semibold);
        item->setTextAlignment(Qt::AlignHCenter);
        item->setSizeHint(rowSize);
        item->setData(itemRole, QVariant::fromValue(static_cast<int>(row.item)));
        item->setData(identifierRole, QString::fromLatin1(row.identifier));
    }
    const int listFrame = 2 * m_sidebar->frameWidth() + 2 * m_sidebar->spacing();
    m_sidebar->setMinimumSize(rowSize.width() + listFrame,
                              int(std::size(sidebarRows)) * (rowSize.height() + m_sidebar->spacing()) + listFrame);
    m_sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_sidebar, 1);

    auto* footer = new QWidget(sidebar);
    footer->setObjectName(QStringLiteral("managerFooter"));
    footer->setToolTip(tr("Data is saved on your own device but may be wiped during upgrades. Source text relevance "
                          "for search is not yet optimized."));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(10, 10, 10, 10);
    auto* icon = new QLabel(footer);
    icon->setPixmap(symbolImage(QStringLiteral("info.circle"), QColor(Qt::gray)).pixmap(16, 16));
    auto* experimental = new QLabel(footer);
    setMarkdownText(*experimental, tr("*Experimental*"));
    experimental->setStyleSheet(QStringLiteral("color: gray"));
    footerRow->addWidget(icon);
    footerRow->addWidget(experimental);
    footerRow->addStretch();
    column->addWidget(footer);
    return sidebar;
}

QSet<ManagerView::NavigationItem> ManagerView::selection() const
{
    QSet<NavigationItem> selected;
    for (const QListWidgetItem* item : m_sidebar->selectedItems()) {
        selected.insert(static_cast<NavigationItem>(item->data(itemRole).toInt()));
    }
    return selected;
}

void ManagerView::select(const QSet<NavigationItem>& items)
{
    for (int row = 0; row < m_sidebar->count(); ++row) {
        QListWidgetItem* item = m_sidebar->item(row);
        item->setSelected(items.contains(static_cast<NavigationItem>(item->data(itemRole).toInt())));
    }
}

void ManagerView::showDetail()
{
    const QSet<NavigationItem> selected = selection();
    const std::optional<NavigationItem> pane =
        selected.size() == 1 ? std::optional<NavigationItem>(*selected.cbegin()) : std::nullopt;
    if (m_pane && pane == m_shownPane) {
        return;
    }
    delete m_pane;
    m_shownPane = pane;
    if (!pane) {
        m_paneContent = nullptr;
        m_pane = placeholder();
    } else {
        switch (*pane) {
        case NavigationItem::add: {
            // The form sits at the top of the pane.
            m_pane = new QWidget;
            auto* column = new QVBoxLayout(m_pane);
            m_paneContent = m_panes.memorize();
            column->addWidget(m_paneContent);
            column->addStretch(1);
            break;
        }
        case NavigationItem::items:
            m_pane = m_paneContent = m_panes.items();
            break;
        case NavigationItem::dictate:
            m_pane = m_paneContent = m_panes.dictate();
            break;
        case NavigationItem::qna:
            m_pane = m_paneContent = m_panes.recall();
            break;
        }
    }
    m_detail->addWidget(m_pane);
    m_pane->show();
    applyTitle();
}

QSize ManagerView::sizeHint() const
{
    return QWidget::sizeHint().expandedTo(QSize(900, 640));
}

void ManagerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyTitle();
}

void ManagerView::applyTitle()
{
    // The window's own title is known once the view is shown in it.
    if (!isVisible()) {
        return;
    }
    if (!m_sceneTitle) {
        m_sceneTitle = window()->windowTitle();
    }
    window()->setWindowTitle(m_shownPane ? paneTitle(*m_shownPane) : *m_sceneTitle);
}

} // namespace quillwork
