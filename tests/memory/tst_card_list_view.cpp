// The memory list's cards as a screen reader meets them, in a list far longer than the view: a card keeps its
// interface while its chunk is in the list, wherever the chunk moves, a card scrolled away is not shown, and a card
// offers what its menu offers, its delete asking the owner as the menu's does.
#include "memory/MemoryListModel.h"
#include "memory/ui/CardActions.h"
#include "memory/ui/CardListView.h"
#include "memory/ui/ItemViewDelegate.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace quillwork;

namespace {

constexpr int chunkCount = 20000;

QStandardItem* card(const QString& id)
{
    auto* item = new QStandardItem;
    item->setData(id, MemoryListModel::IdRole);
    item->setData(QStringLiteral("Text of %1").arg(id), MemoryListModel::TextRole);
    item->setData(
        QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("url"), QStringLiteral("https://example.org/")}}),
        MemoryListModel::MetadataRole);
    return item;
}

} // namespace

class tst_CardListView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cardsAreReadWhereTheyAre()
    {
        QStandardItemModel model;
        for (int row = 0; row < chunkCount; ++row) {
            model.appendRow(card(QString::number(row)));
        }
        CardListView view;
        view.setModel(&model);
        ItemViewDelegate delegate;
        view.setItemDelegate(&delegate);
        new CardActions(view, delegate);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
        QCOMPARE(list->childCount(), chunkCount);
        QAccessibleInterface* first = list->child(0);
        QCOMPARE(first->role(), QAccessible::ListItem);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Text of 0"));
        QCOMPARE(first->text(QAccessible::Description), QStringLiteral("From https://example.org/"));
        QVERIFY(!first->state().invisible);
        QVERIFY(list->child(chunkCount - 1)->state().invisible);

        // A chunk stored on top moves the card down; it stays the same object to the reader.
        model.insertRow(0, card(QStringLiteral("new")));
        QCOMPARE(list->child(1), first);
        QCOMPARE(list->indexOfChild(first), 1);

        QCOMPARE(first->actionInterface()->actionNames(), (QStringList{"Copy", "Open https://example.org/", "Delete"}));
        QSignalSpy asked(&delegate, &ItemViewDelegate::deleteRequested);
        first->actionInterface()->doAction(QStringLiteral("Delete"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toString(), QStringLiteral("0"));

        // Its chunk gone, the card is gone, and the row shows the next chunk.
        model.removeRow(1);
        QVERIFY(!first->isValid());
        QCOMPARE(list->child(1)->text(QAccessible::Name), QStringLiteral("Text of 1"));
    }
};

QTEST_MAIN(tst_CardListView)
#include "tst_card_list_view.moc"
