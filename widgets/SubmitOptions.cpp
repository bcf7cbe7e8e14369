#include "widgets/SubmitOptions.h"

#include "app/AppSettings.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QShortcut>

namespace quillwork {

QCheckBox* addSubmitOptions(QBoxLayout& layout, AppSettings& settings, bool allowAutoClose, QWidget* parent)
{
    QCheckBox* closeToggle = nullptr;
    if (allowAutoClose) {
        closeToggle = new QCheckBox(QCoreApplication::translate("SubmitOptions", "\u2026and close"), parent);
        closeToggle->setObjectName(QStringLiteral("closeToggle"));
        closeToggle->setChecked(settings.submitAndClose());
        QObject::connect(closeToggle, &QCheckBox::toggled, parent,
                         [&settings](bool on) { settings.setSubmitAndClose(on); });
        layout.addWidget(closeToggle);
    }
    auto* shortcutHint = new QLabel(QCoreApplication::translate("SubmitOptions", "Ctrl+Return"), parent);
    QFont caption = shortcutHint->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    shortcutHint->setFont(caption);
    shortcutHint->setStyleSheet(QStringLiteral("color: gray"));
    layout.addWidget(shortcutHint);
    return closeToggle;
}

void submitOnCtrlReturn(QWidget& view, QAbstractButton& submit)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, &view);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &submit, [&submit] {
            if (submit.isEnabled()) {
                submit.click();
            }
        });
    }
}

} // namespace quillwork
