#include "memory/ui/ResultView.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using quillwork::ResultView;
using Result = vectorvault::SimilarityIndex::SearchResult;
using Metadata = QMap<QString, QString>;

class tst_ResultView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expand button shows exactly when the text needs more than five lines at the card's width: from line
    // breaks or from one long paragraph, and not for breaks at the end, which are not shown.
    void expandButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expandable");
        QTest::newRow("five lines") << "1\n2\n3\n4\n5" << false;
        QTest::newRow("six lines") << "1\n2\n3\n4\n5\n6" << true;
        QTest::newRow("one line and five line breaks") << "one\n\n\n\n\n" << false;
        QTest::newRow("one long paragraph") << QStringLiteral("word ").repeated(400) << true;
        QTest::newRow("a short paragraph") << QStringLiteral("word ").repeated(12) << false;
    }
    void expandButton()
    {
        QFETCH(QString, text);
        QFETCH(bool, expandable);
        ResultView card(Result{QStringLiteral("id"), 0.5F, text, {}});
        card.resize(500, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(card.isExpandable(), expandable);
        auto* button = card.findChild<QToolButton*>(QStringLiteral("expandButton"));
        QTRY_COMPARE(button->isVisible(), expandable);
        if (expandable) {
            QCOMPARE(button->property("symbol").toString(), QStringLiteral("chevron.down"));
            button->click();
            QVERIFY(card.isExpanded());
            QCOMPARE(button->property("symbol").toString(), QStringLiteral("chevron.up"));
        }
        QCOMPARE(card.findChild<QLabel*>(QStringLiteral("resultText"))->text(), card.shownText());
    }

    // A screen reader meets a source by its text, described by the date and the page its footer shows.
    void readByAScreenReader_data()
    {
        QTest::addColumn<Metadata>("metadata");
        QTest::addColumn<QString>("description");
        const QString created = QStringLiteral("2024-03-05T10:20:30Z");
        const QString url = QStringLiteral("https://example.com/a");
        const QString shownDate = *ResultView::createdText({{QStringLiteral("created"), created}});
        QTest::newRow("date and page") << Metadata{{"created", created}, {"url", url}}
                                       << QStringLiteral("Stored %1, from %2").arg(shownDate, url);
        QTest::newRow("date") << Metadata{{"created", created}} << QStringLiteral("Stored ") + shownDate;
        QTest::newRow("page") << Metadata{{"url", url}} << QStringLiteral("From ") + url;
        QTest::newRow("neither") << Metadata{} << QString();
    }
    void readByAScreenReader()
    {
        QFETCH(Metadata, metadata);
        QFETCH(QString, description);
        ResultView card(Result{QStringLiteral("id"), 0.5F, QStringLiteral("Café au lait.\n"), metadata});
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&card);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Café au lait."));
        QCOMPARE(read->text(QAccessible::Description), description);
    }

    void link_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        QTest::newRow("page") << "https://example.com/a" << true;
        QTest::newRow("empty entry") << "" << false;
    }
    void link()
    {
        QFETCH(QString, url);
        QFETCH(bool, shown);
        ResultView card(
            Result{QStringLiteral("id"), 0.5F, QStringLiteral("t"), Metadata{{QStringLiteral("url"), url}}});
        auto* link = card.findChild<QToolButton*>(QStringLiteral("resultLink"));
        QCOMPARE(link != nullptr, shown);
        if (link) {
            QCOMPARE(link->text(), url);
            QCOMPARE(link->toolTip(), url);
        }
    }

    void createdText_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<bool>("today");
        QTest::addColumn<bool>("shown");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QTest::newRow("today") << now.toString(Qt::ISODate) << true << true;
        QTest::newRow("yesterday") << now.addDays(-1).toString(Qt::ISODate) << false << true;
        QTest::newRow("no zone") << now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) << false << false;
        QTest::newRow("not a date") << "yesterday" << false << false;
    }
    void createdText()
    {
        QFETCH(QString, created);
        QFETCH(bool, today);
        QFETCH(bool, shown);
        const std::optional<QString> text = ResultView::createdText(Metadata{{QStringLiteral("created"), created}});
        QCOMPARE(text.has_value(), shown);
        if (text) {
            const QDateTime date = QDateTime::fromString(created, Qt::ISODate).toLocalTime();
            QCOMPARE(*text == QLocale().toString(date.time(), QLocale::ShortFormat), today);
        }
        QCOMPARE(ResultView::createdText(Metadata{}), std::nullopt);
    }

    void copyKeepsTheStoredText()
    {
        ResultView card(Result{QStringLiteral("id"), 0.5F, QStringLiteral("stored text \n"), {}});
        QCOMPARE(card.shownText(), QStringLiteral("stored text"));
        card.findChild<QToolButton*>(QStringLiteral("copyButton"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("stored text \n"));
    }
};

QTEST_MAIN(tst_ResultView)
#include "tst_result_view.moc"
