#include "widgets/MarkdownHtml.h"

#include <QTest>

class tst_MarkdownHtml final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void render_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("contains");
        QTest::addColumn<QString>("absent");
        QTest::newRow("table") << "| a | b |\n|---|---|\n| 1 | 2 |\n"
                               << "<td>1</td>"
                               << "|---|";
        QTest::newRow("strike-through") << "~~old~~ new"
                                        << "<del>old</del>"
                                        << "~~";
        QTest::newRow("autolink") << "see www.example.com now"
                                  << "<a href=\"http://www.example.com\">"
                                  << "";
        QTest::newRow("open task") << "- [ ] todo"
                                   << "\u2610 todo"
                                   << "<input";
        QTest::newRow("done task") << "- [x] done"
                                   << "\u2611 done"
                                   << "<input";
        QTest::newRow("heading") << "# Answer"
                                 << "<h1>Answer</h1>"
                                 << "";
        QTest::newRow("raw html is not passed through") << "<script>alert(1)</script>"
                                                        << "raw HTML omitted"
                                                        << "<script>";
        QTest::newRow("javascript links lose their target") << "[x](javascript:alert(1))"
                                                            << "<a href=\"\">"
                                                            << "javascript:";
    }
    void render()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, contains);
        QFETCH(QString, absent);
        const QString html = quillwork::markdownToHtml(markdown);
        QVERIFY2(html.contains(contains), qPrintable(html));
        if (!absent.isEmpty()) {
            QVERIFY2(!html.contains(absent), qPrintable(html));
        }
    }
};

QTEST_GUILESS_MAIN(tst_MarkdownHtml)
#include "tst_markdown_html.moc"
