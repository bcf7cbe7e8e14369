#include "memory/MemoryListModel.h"
#include "memory/ui/ItemViewDelegate.h"
#include "widgets/CustomTextEditor.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardItemModel>
#include <QTest>

using quillwork::CustomTextEditor;
using quillwork::ItemViewDelegate;
using quillwork::MemoryListModel;

namespace {

QString isoDate(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODate);
}

} // namespace

// What one card of the memory list shows for its chunk.
class tst_ItemViewDelegate final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A card shows its text's line breaks as breaks and has an expand button exactly when the text needs more than
    // five lines at the card's width, whether from breaks or from one long paragraph.
    void linesAndExpandButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        const QString longParagraph = QStringLiteral("word ").repeated(400);
        QTest::newRow("one short line") << QStringLiteral("short") << 1 << false;
        QTest::newRow("a page's heading lines") << QStringLiteral("recipes.html\nURL CONTENT:\nCafé") << 3 << false;
        QTest::newRow("five lines") << QStringLiteral("1\n2\n3\n4\n5") << 5 << false;
        QTest::newRow("six lines") << QStringLiteral("1\n2\n3\n4\n5\n6") << 5 << true;
        QTest::newRow("trailing breaks are not lines") << QStringLiteral("short\n\n\n\n\n") << 1 << false;
        QTest::newRow("a CR LF pair is one break") << QStringLiteral("1\r\n2\r\n3\r\n4") << 4 << false;
        QTest::newRow("a lone CR breaks") << QStringLiteral("1\r2\r3") << 3 << false;
        QTest::newRow("empty lines between") << QStringLiteral("1\n\n\n2") << 4 << false;
        QTest::newRow("every kind of break") << QStringLiteral("1\u20282\u20293\u00854\x0b"
                                                               "5\x0c"
                                                               "6")
                                             << 5 << true;
        QTest::newRow("one long paragraph") << longParagraph << 5 << true;
        QTest::newRow("a paragraph of three lines") << QStringLiteral("word ").repeated(20) << 3 << false;
    }
    void linesAndExpandButton()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QStandardItemModel model;
        auto* item = new QStandardItem;
        item->setData(text, MemoryListModel::TextRole);
        item->setData(QStringLiteral("chunk_1"), MemoryListModel::IdRole);
        model.appendRow(item);
        const QModelIndex index = model.index(0, 0);
        ItemViewDelegate delegate;
        QStyleOptionViewItem option;
        // Forty columns of the card's monospaced text, and its padding.
        const int column = QFontMetrics(CustomTextEditor::editorFont()).horizontalAdvance(QLatin1Char('m'));
        option.rect = QRect(0, 0, 40 * column + 2 * ItemViewDelegate::padding + 10 + ItemViewDelegate::buttonSize, 100);

        ItemViewDelegate::Geometry parts = delegate.geometry(option, index);
        QCOMPARE(parts.shownLines, lines);
        QCOMPARE(!parts.expandButton.isEmpty(), cut);
        QVERIFY(!ItemViewDelegate::shownText(text).contains(QLatin1Char('\n')));

        // Expanded, a cut card shows all of its lines (up to a hundred); one that is not cut cannot change.
        delegate.toggleExpanded(index);
        parts = delegate.geometry(option, index);
        if (cut) {
            QVERIFY(parts.shownLines > ItemViewDelegate::collapsedLines);
            QVERIFY(!parts.expandButton.isEmpty());
        } else {
            QCOMPARE(parts.shownLines, lines);
        }
        QCOMPARE(delegate.sizeHint(option, index).height(),
                 parts.card.height() + 2 * ItemViewDelegate::padding + 4 + ItemViewDelegate::buttonSize);
    }

    void createdText_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("shown");
        const QDateTime today(QDate::currentDate(), QTime(12, 34));
        const QDateTime yesterday = today.addDays(-1);
        QTest::newRow("today: the time") << isoDate(today) << QLocale().toString(today.time(), QLocale::ShortFormat);
        QTest::newRow("yesterday: the date")
            << isoDate(yesterday) << yesterday.date().toString(QStringLiteral("MMM d, yyyy"));
        QTest::newRow("numeric offset") << QStringLiteral("2024-03-01T12:00:00+00:00") << QStringLiteral("Mar 1, 2024");
        QTest::newRow("fractional seconds: nothing") << QStringLiteral("2024-03-01T12:00:00.5Z") << QString();
        QTest::newRow("not a date: nothing") << QStringLiteral("yesterday") << QString();
    }
    void createdText()
    {
        QFETCH(QString, created);
        QFETCH(QString, shown);
        const std::optional<QString> text = ItemViewDelegate::createdText({{QStringLiteral("created"), created}});
        QCOMPARE(text.value_or(QString()), shown);
        QCOMPARE(ItemViewDelegate::createdText({}), std::nullopt);
    }

    void link_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        QTest::newRow("web page") << QStringLiteral("https://example.org/a") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("does not parse") << QStringLiteral("http://exa mple.org/%zz") << false;
    }
    void link()
    {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        QCOMPARE(ItemViewDelegate::link({{QStringLiteral("url"), url}}).has_value(), shown);
        QCOMPARE(ItemViewDelegate::link({}), std::nullopt);
    }
};

QTEST_MAIN(tst_ItemViewDelegate)
#include "tst_item_view_delegate.moc"
