#pragma once

#include <QListView>

namespace quillwork {

// The list view that draws the memory's cards. A screen reader meets each card as a list item named by its text,
// described by its date and source, with the commands of its menu as its actions; an item's interface is made only
// when a reader asks for it, so a list of tens of thousands of cards costs nothing until then.
class CardListView final : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardListView)

public:
    explicit CardListView(QWidget* parent = nullptr);
};

} // namespace quillwork
