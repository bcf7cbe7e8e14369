#include "memory/ui/CardListView.h"

#include "memory/ui/CardListAccessible.h"
#include "widgets/AccessibleFactory.h"

namespace quillwork {

CardListView::CardListView(QWidget* parent)
    : QListView(parent)
{
    installAccessibleFactory<CardListAccessible::create>();
}

} // namespace quillwork
