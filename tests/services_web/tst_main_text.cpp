#include "services/web/MainText.h"

#include <QTest>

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
};

QTEST_GUILESS_MAIN(tst_MainText)
#include "tst_main_text.moc"
