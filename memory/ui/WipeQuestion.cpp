#include "memory/ui/WipeQuestion.h"

#include "services/text/Units.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quillwork {

QMessageBox* makeWipeQuestion(const vectorvault::SimilarityIndex& memory, QWidget* parent)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("WipeQuestion", text); };
    auto* question = new QMessageBox(QMessageBox::Warning, tr("Confirm"),
                                     tr("Are you sure you want to wipe the memory?"), QMessageBox::NoButton, parent);
    const qsizetype chunks = memory.indexItems().size();
    const QString size = Units(memory.approximateByteSize()).readableText();
    question->setInformativeText(
        chunks == 1 ? tr("Its one chunk (%1) will be deleted. This cannot be undone.").arg(size)
                    : tr("All its %1 chunks (%2) will be deleted. This cannot be undone.").arg(chunks).arg(size));
    QPushButton* wipe = question->addButton(tr("Wipe"), QMessageBox::DestructiveRole);
    wipe->setObjectName(QStringLiteral("confirmWipeButton"));
    question->addButton(QMessageBox::Cancel);
    question->setDefaultButton(QMessageBox::Cancel);
    question->setEscapeButton(QMessageBox::Cancel);
    return question;
}

} // namespace quillwork
