#include "widgets/InfoView.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using quillwork::InfoLevels;
using quillwork::InfoView;
Q_DECLARE_METATYPE(InfoLevels)

class tst_InfoView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<InfoLevels>("level");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("tint");
        QTest::newRow("info") << InfoLevels::info << "info.circle"
                              << QGuiApplication::palette().color(QPalette::Highlight);
        QTest::newRow("error") << InfoLevels::error << "x.circle" << QColor(255, 59, 48);
        QTest::newRow("warn: the error's icon in orange") << InfoLevels::warn << "x.circle" << QColor(255, 149, 0);
        QTest::newRow("success") << InfoLevels::success << "checkmark.circle" << QColor(40, 205, 65);
    }
    void levels()
    {
        QFETCH(InfoLevels, level);
        QFETCH(QString, symbol);
        QFETCH(QColor, tint);
        QCOMPARE(quillwork::symbolName(level), symbol);
        QCOMPARE(quillwork::tint(level), tint);
    }

    void titleAndTextAreOptional()
    {
        InfoView bare(std::nullopt, std::nullopt, InfoLevels::info);
        QVERIFY(!bare.findChild<QLabel*>(QStringLiteral("infoTitle")));
        QVERIFY(!bare.findChild<QLabel*>(QStringLiteral("infoText")));
        QVERIFY(!bare.findChild<QLabel*>(QStringLiteral("infoIcon"))->pixmap().isNull());

        InfoView full(QStringLiteral("Error"), QStringLiteral("No relevant sources found."), InfoLevels::error);
        QCOMPARE(full.findChild<QLabel*>(QStringLiteral("infoTitle"))->text(), QStringLiteral("Error"));
        QCOMPARE(full.findChild<QLabel*>(QStringLiteral("infoText"))->text(),
                 QStringLiteral("No relevant sources found."));
    }

    // A long message wraps over as many lines as it needs instead of being cut.
    void longTextWraps()
    {
        const QString text = QString(QStringLiteral("a long message ")).repeated(40);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new InfoView(std::nullopt, text, InfoLevels::warn);
        layout->addWidget(view);
        layout->addStretch();
        window.show();
        QVERIFY(window.hasHeightForWidth());
        window.resize(300, window.heightForWidth(300));
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* label = view->findChild<QLabel*>(QStringLiteral("infoText"));
        QVERIFY(label->wordWrap());
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
        QVERIFY(label->height() > 3 * label->fontMetrics().height());
    }
};

QTEST_MAIN(tst_InfoView)
#include "tst_info_view.moc"
