#include "widgets/StoringGoesOnNote.h"

#include <QCoreApplication>
#include <QLabel>

namespace quillwork {

QLabel* storingGoesOnNote(QWidget* parent)
{
    auto* note = new QLabel(QCoreApplication::translate("quillwork::StoringGoesOnNote",
                                                        "Closing this window does not stop the storing: a notification "
                                                        "tells how it ended."),
                            parent);
    note->setObjectName(QStringLiteral("storingGoesOnNote"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: gray"));
    return note;
}

} // namespace quillwork
