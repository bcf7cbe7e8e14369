#include "services/web/MainText.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

class tst_MainText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractMainText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("article wins over class content")
            << "<body><div class='content'>Content</div><article> The <b>article</b>\n text </article></body>"
            << "The article text";
        QTest::newRow("content wins over an earlier post")
            << "<body><div class='post'>Post</div><div class='x content'>Content</div></body>"
            << "Content";
        QTest::newRow("content wins over a later post")
            << "<body><div class='content'>Content</div><div class='post'>Post</div></body>"
            << "Content";
        QTest::newRow("post wins over class article") << "<body><p class='article'>A</p><p class='post'>P</p></body>"
                                                      << "P";
        QTest::newRow("class article") << "<body><nav>menu</nav><p class='article'>Story</p></body>"
                                       << "Story";
        QTest::newRow("first of two articles") << "<article>One</article><article>Two</article>"
                                               << "One";
        QTest::newRow("empty article stops the search")
            << "<body><article>  </article><div class='content'>Content</div></body>"
            << "";
        QTest::newRow("body when nothing else")
            << "<html><head><title>T</title></head><body><h1>Head</h1><p>One</p><p>Two</p></body></html>"
            << "Head One Two";
        QTest::newRow("scripts and styles are not text")
            << "<body><script>var x = 1;</script><style>p {}</style><p>Seen</p></body>"
            << "Seen";
        QTest::newRow("plain-text version file") << "1234\n"
                                                 << "1234";
        QTest::newRow("class names match whole words")
            << "<body><div class='contents'>No</div><div class='post'>Yes</div></body>"
            << "Yes";
    }
    void extractMainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        const std::optional<QString> extracted = quillwork::extractMainText(html);
        QVERIFY(extracted);
        QCOMPARE(*extracted, text);
    }

    void markupDepth_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("tooDeep");
        const auto nested = [](const QString& open, const QString& close, int depth) {
            return open.repeated(depth) + QStringLiteral("x") + close.repeated(depth);
        };
        QTest::newRow("40,000 nested elements") << nested("<div>", "</div>", 40'000) << true;
        QTest::newRow("one past the limit") << nested("<span>", "</span>", quillwork::maximumMarkupDepth + 1) << true;
        QTest::newRow("at the limit") << nested("<span>", "</span>", quillwork::maximumMarkupDepth) << false;
        QTest::newRow("closed siblings") << QStringLiteral("<div>a</div>").repeated(50'000) << false;
        QTest::newRow("list items without end tags")
            << "<ul>" + QStringLiteral("<li>item").repeated(50'000) + "</ul>" << false;
        QTest::newRow("paragraphs and line breaks without end tags")
            << QStringLiteral("<p>one<br>two<img src=x>").repeated(50'000) << false;
        QTest::newRow("self-closing elements") << QStringLiteral("<span/>").repeated(50'000) << false;
        QTest::newRow("tags inside a script are not tags")
            << "<script>" + QStringLiteral("<div>").repeated(50'000) + "</script>" << false;
        QTest::newRow("tags inside a comment are not tags")
            << "<!--" + QStringLiteral("<div>").repeated(50'000) + "-->" << false;
    }
    void markupDepth()
    {
        QFETCH(QString, html);
        QFETCH(bool, tooDeep);
        QCOMPARE(quillwork::nestsTooDeeply(html), tooDeep);
    }

    // A page decides how deep its tree is: reading one on a worker thread, as a memorize does, must not exhaust
    // the thread's stack. Too deep a page gives no text; one at the limit is read whole.
    void deepPagesAreReadWithoutRecursion()
    {
        const QString deep = QStringLiteral("<div>").repeated(40'000) + QStringLiteral("deep");
        QCOMPARE(QtConcurrent::run([deep] { return quillwork::extractMainText(deep); }).result(), std::nullopt);
        const int depth = quillwork::maximumMarkupDepth;
        const QString atLimit = QStringLiteral("<body>") + QStringLiteral("<div><b>").repeated(depth / 2) +
                                QStringLiteral("bottom") + QStringLiteral("</b></div>").repeated(depth / 2);
        QCOMPARE(QtConcurrent::run([atLimit] { return quillwork::extractMainText(atLimit); }).result(),
                 std::optional<QString>(QStringLiteral("bottom")));
    }
};

QTEST_GUILESS_MAIN(tst_MainText)
#include "tst_main_text.moc"
