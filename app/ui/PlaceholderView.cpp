#include "app/ui/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillwork {

PlaceholderView::PlaceholderView(const QString& missingFeature, QWidget* parent)
    : QWidget(parent)
{
    auto* text = new QLabel(tr("%1 is not built yet in this version of Quillwork.").arg(missingFeature), this);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(text);
    setMinimumSize(360, 160);
}

} // namespace quillwork
