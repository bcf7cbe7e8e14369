#include "memory/ui/ItemViewDelegate.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

using quillwork::ItemViewDelegate;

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

    void expandButtonFromFiveLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expandable");
        QTest::newRow("five lines") << QStringLiteral("1\n2\n3\n4\n5") << false;
        QTest::newRow("six lines") << QStringLiteral("1\n2\n3\n4\n5\n6") << true;
        QTest::newRow("short text with five trailing breaks") << QStringLiteral("short\n\n\n\n\n") << true;
        QTest::newRow("CR LF pairs count twice") << QStringLiteral("1\r\n2\r\n3") << false;
        QTest::newRow("three CR LF pairs") << QStringLiteral("1\r\n2\r\n3\r\n4") << true;
        QTest::newRow("paragraph and line separators") << QStringLiteral("1\u20282\u20293\u00854\x0b"
                                                                         "5\x0c"
                                                                         "6")
                                                       << true;
    }
    void expandButtonFromFiveLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(bool, expandable);
        QCOMPARE(ItemViewDelegate::isExpandable(text), expandable);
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
