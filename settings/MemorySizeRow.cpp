#include "settings/MemorySizeRow.h"

#include "memory/SimilarityIndexController.h"
#include "memory/ui/WipeQuestion.h"
#include "services/text/Units.h"
#include "settings/SettingsStyle.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillwork {

MemorySizeRow::MemorySizeRow(SimilarityIndexController& controller, std::shared_ptr<vectorvault::SimilarityIndex> index,
                             Confirmation confirm, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_index(std::move(index))
    , m_confirm(std::move(confirm))
    , m_size(new QLabel(this))
    , m_wipe(new QPushButton(tr("Wipe memory"), this))
    , m_failure(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(m_size);
    row->addStretch(1);
    row->addWidget(m_wipe);
    column->addLayout(row);
    m_failure->setWordWrap(true);
    SettingsStyle::setTextColour(m_failure, SettingsStyle::red());
    m_failure->hide();
    column->addWidget(m_failure);

    showSize();
    // A memorize in another window, or a wipe, changes the size shown.
    connect(&m_controller, &SimilarityIndexController::changed, this, &MemorySizeRow::showSize);
    connect(m_wipe, &QPushButton::clicked, this, [this] {
        const std::unique_ptr<QMessageBox> question(makeWipeQuestion(*m_index, this));
        if (m_confirm(*question))
            wipe();
    });
}

bool MemorySizeRow::askToWipe(QMessageBox& question)
{
    question.exec();
    return question.clickedButton() && question.buttonRole(question.clickedButton()) == QMessageBox::DestructiveRole;
}

QString MemorySizeRow::sizeText() const
{
    return m_size->text();
}

QString MemorySizeRow::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void MemorySizeRow::showSize()
{
    m_size->setText(tr("Memory size: <b>%1</b>").arg(Units(m_index->approximateByteSize()).readableText()));
}

void MemorySizeRow::wipe()
{
    m_failure->hide();
    vectorvault::continueOn(this, m_controller.emptyIndex())
        .then([this] { Q_EMIT wiped(); })
        .onFailed([this](const std::exception& error) {
            const QString reason = QString::fromUtf8(error.what());
            m_failure->setText(tr("The memory was emptied, but saving it failed: %1").arg(reason));
            m_failure->show();
            Q_EMIT wiped();
        });
}

} // namespace quillwork
