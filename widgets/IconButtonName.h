#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QToolButton>

namespace quillwork {

// The name of a button that shows an icon alone: its tooltip for the pointer, and the name a screen reader speaks
// (Qt names a button by its text, which such a button has none of). Called again whenever the button's meaning
// changes ("Record", then "Stop recording").
inline void nameIconButton(QAbstractButton& button, const QString& name)
{
    button.setToolTip(name);
    button.setAccessibleName(name);
}

// Names the clear button that QLineEdit::setClearButtonEnabled() adds, an icon Qt leaves without a name.
inline void nameClearButton(QLineEdit& field)
{
    for (QToolButton* button : field.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->text().isEmpty() && button->accessibleName().isEmpty()) {
            nameIconButton(*button, QCoreApplication::translate("IconButtonName", "Clear"));
        }
    }
}

} // namespace quillwork
