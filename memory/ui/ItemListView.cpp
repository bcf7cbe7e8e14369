#include "memory/ui/ItemListView.h"

#include "base/Log.h"
#include "memory/MemoryListModel.h"
#include "memory/SimilarityIndexController.h"
#include "memory/ui/CardActions.h"
#include "memory/ui/CardListView.h"
#include "memory/ui/ItemViewDelegate.h"
#include "memory/ui/WipeQuestion.h"
#include "services/text/Units.h"
#include "vectorvault/Continuation.h"
#include "widgets/IconButtonName.h"
#include "widgets/InfoView.h"
#include "widgets/LoadingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillwork {

namespace {

using IndexPointer = SimilarityIndexController::IndexPointer;

QLabel* grayLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: gray"));
    return label;
}

} // namespace

ItemListView::ItemListView(SimilarityIndexController& memory, QWidget* parent)
    : QWidget(parent)
    , m_memory(memory)
    , m_model(new MemoryListModel(memory, QLocale().name(), this))
    , m_delegate(new ItemViewDelegate(this))
{
    setObjectName(QStringLiteral("itemListView"));
    setMinimumSize(550, 300);
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* description =
        grayLabel(tr("Text is stored in chunks. You can search using recall or remove them as needed."), this);
    description->setWordWrap(true);
    top->addWidget(description, 1);
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setAccessibleName(tr("Search the memory"));
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    nameClearButton(*m_searchField);
    m_searchField->setMinimumWidth(100);
    m_searchField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_searchField->setFixedWidth(200);
    connect(m_searchField, &QLineEdit::textChanged, m_model, &MemoryListModel::setSearchText);
    top->addWidget(m_searchField, 0, Qt::AlignTop);
    column->addLayout(top);

    m_errorSlot = new QVBoxLayout;
    column->addLayout(m_errorSlot);

    auto* list = new LoadingView<IndexPointer>([this] { return m_memory.index(); },
                                               [this](const IndexPointer&) { return buildList(); }, this);
    list->setObjectName(QStringLiteral("itemListLoading"));
    column->addWidget(list, 1);

    auto* footer = new LoadingView<IndexPointer>([this] { return m_memory.index(); },
                                                 [this](const IndexPointer&) { return buildFooter(); }, this);
    footer->setObjectName(QStringLiteral("itemListFooter"));
    column->addWidget(footer);

    connect(m_model, &QAbstractItemModel::layoutChanged, this, &ItemListView::updateListContent);
    connect(m_delegate, &ItemViewDelegate::deleteRequested, this, &ItemListView::deleteItem);
}

QWidget* ItemListView::buildList()
{
    m_listStack = new QStackedWidget;
    m_listView = new CardListView(m_listStack);
    m_listView->setObjectName(QStringLiteral("itemList"));
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(m_delegate);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setResizeMode(QListView::Adjust);
    // Cards span the list's width, also while a scroll bar comes or goes.
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are measured a batch at a time, so a large memory shows its first cards at once.
    m_listView->setLayoutMode(QListView::Batched);
    m_listView->setBatchSize(50);
    m_listView->setMouseTracking(true);
    m_listView->setAccessibleName(tr("Memory chunks"));
    new CardActions(*m_listView, *m_delegate);
    QPalette shade = m_listView->palette();
    shade.setColor(QPalette::Base, shade.color(QPalette::Window).darker(104));
    m_listView->setPalette(shade);
    m_listStack->addWidget(m_listView);
    m_emptyLabel = new QLabel(m_listStack);
    m_emptyLabel->setObjectName(QStringLiteral("emptyText"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setTextFormat(Qt::PlainText);
    m_listStack->addWidget(m_emptyLabel);
    updateListContent();
    return m_listStack;
}

QWidget* ItemListView::buildFooter()
{
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 8, 8, 8);
    auto* count = grayLabel(QString(), footer);
    count->setObjectName(QStringLiteral("chunkCount"));
    auto* size = grayLabel(QString(), footer);
    size->setObjectName(QStringLiteral("memorySize"));
    auto* wipe = new QPushButton(tr("Wipe memory"), footer);
    wipe->setObjectName(QStringLiteral("wipeButton"));
    connect(wipe, &QPushButton::clicked, this, &ItemListView::askToWipe);
    row->addWidget(count);
    row->addStretch();
    row->addWidget(size);
    row->addStretch();
    row->addWidget(wipe);
    const auto update = [this, count, size] {
        const IndexPointer index = m_memory.similarityIndex();
        const qint64 chunks = index ? index->indexItems().size() : 0;
        count->setText(tr("%1 chunks").arg(chunks));
        size->setText(Units(index ? index->approximateByteSize() : 0).readableText());
    };
    connect(&m_memory, &SimilarityIndexController::changed, count, update);
    update();
    return footer;
}

QListView* ItemListView::listView() const
{
    return m_listView;
}

QMessageBox* ItemListView::confirmation() const
{
    return m_confirmation;
}

std::optional<QString> ItemListView::emptyText() const
{
    if (!m_listStack || m_listStack->currentWidget() != m_emptyLabel) {
        return std::nullopt;
    }
    return m_emptyLabel->text();
}

void ItemListView::updateListContent()
{
    if (!m_listStack) {
        return;
    }
    if (m_model->rowCount() > 0) {
        m_listStack->setCurrentWidget(m_listView);
        return;
    }
    const QString search = m_model->searchText();
    m_emptyLabel->setText(search.isEmpty() ? tr("No memories yet.") : tr("No memories with \"%1\" found.").arg(search));
    m_listStack->setCurrentWidget(m_emptyLabel);
}

void ItemListView::deleteItem(const QString& id)
{
    vectorvault::continueOn(this, m_memory.deleteChunk(id))
        .then([this] { setErrorMessage(std::nullopt); })
        .onFailed([this](const QException& error) {
            setErrorMessage(tr("The chunk could not be deleted: the memory file could not be saved (%1).")
                                .arg(QString::fromUtf8(error.what())));
        });
}

void ItemListView::askToWipe()
{
    if (m_confirmation) {
        m_confirmation->raise();
        return;
    }
    const IndexPointer index = m_memory.similarityIndex();
    if (!index) {
        return;
    }
    m_confirmation = makeWipeQuestion(*index, this);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QMessageBox::buttonClicked, this, [this](QAbstractButton* button) {
        if (m_confirmation->buttonRole(button) != QMessageBox::DestructiveRole) {
            return;
        }
        setErrorMessage(std::nullopt);
        vectorvault::continueOn(this, m_memory.emptyIndex()).onFailed([this](const QException& error) {
            setErrorMessage(
                tr("The memory was emptied, but saving it failed: %1").arg(QString::fromUtf8(error.what())));
        });
    });
    m_confirmation->open();
}

void ItemListView::setErrorMessage(const std::optional<QString>& message)
{
    m_errorMessage = message;
    delete m_errorBox;
    if (message) {
        m_errorBox = new InfoView(tr("Failed with error"), *message, InfoLevels::error, this);
        m_errorBox->setObjectName(QStringLiteral("deleteError"));
        m_errorSlot->addWidget(m_errorBox);
    }
}

} // namespace quillwork
