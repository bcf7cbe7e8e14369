#include "widgets/MarkdownView.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using quillwork::MarkdownView;

class tst_MarkdownView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstTextIsShownAtOnce()
    {
        MarkdownView view;
        view.showMarkdown(QStringLiteral("**Hello** world"));
        QCOMPARE(view.toPlainText().trimmed(), QStringLiteral("Hello world"));
        QVERIFY(!view.isRenderPending());
    }

    // An answer streaming in piece by piece is drawn at a bounded rate, not once per piece, and its newest text is
    // what ends up shown.
    void streamingTextIsDrawnAtABoundedRate()
    {
        MarkdownView view;
        QSignalSpy drawn(view.document(), &QTextDocument::contentsChanged);
        QString answer;
        for (int piece = 0; piece < 500; ++piece) {
            answer += QStringLiteral("Line %1 of a long answer with *some* `code`.\n\n").arg(piece);
            view.showMarkdown(answer);
        }
        QVERIFY2(drawn.size() < 100, qPrintable(QString::number(drawn.size())));
        QCOMPARE(view.markdown(), answer);
        QTRY_VERIFY(view.toPlainText().trimmed().endsWith(QStringLiteral("Line 499 of a long answer with some code.")));
        QVERIFY(!view.isRenderPending());
    }
};

QTEST_MAIN(tst_MarkdownView)
#include "tst_markdown_view.moc"
