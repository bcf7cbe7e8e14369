#include "settings/SettingsStyle.h"
#include "widgets/InfoView.h"
#include "widgets/TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

using quillwork::contrastRatio;
using quillwork::InfoLevels;
using quillwork::InfoView;
using quillwork::minimumTextContrast;
Q_DECLARE_METATYPE(InfoLevels)

namespace {

// A dark desktop theme of the usual kind: light text on dark grey, a saturated blue accent.
QPalette darkPalette()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

double colourDistance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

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

    // The ratio itself against published pairs: black on white, a colour on itself, and grey #777 on white, the
    // usual example of a grey that just misses 4.5:1.
    void contrastRatioOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black, same ratio") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("a colour on itself") << QColor(255, 149, 0) << QColor(255, 149, 0) << 1.0;
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("white on green at 30% over a light window")
            << QColor(Qt::white) << QColor(179, 229, 187) << 1.41;
        // The settings' warning colours as they were drawn unchanged: too faint for text.
        QTest::newRow("orange warning #f08c00 on white") << QColor(0xf0, 0x8c, 0x00) << QColor(Qt::white) << 2.48;
        QTest::newRow("pink warning #e0408a on white") << QColor(0xe0, 0x40, 0x8a) << QColor(Qt::white) << 3.98;
    }
    void contrastRatioOfKnownPairs()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(contrastRatio(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(first, second))));
    }

    // Every level in a light and a dark palette: the box keeps the level's tint, and the title and the text read
    // on the colour that is really on screen at 4.5:1 or better.
    void textReadsOnTheTint_data()
    {
        QTest::addColumn<InfoLevels>("level");
        QTest::addColumn<QPalette>("palette");
        const QPalette light = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
        const QPalette dark = darkPalette();
        for (const auto& [name, level] :
             {std::pair{"info", InfoLevels::info}, std::pair{"error", InfoLevels::error},
              std::pair{"warn", InfoLevels::warn}, std::pair{"success", InfoLevels::success}}) {
            QTest::addRow("%s, light", name) << level << light;
            QTest::addRow("%s, dark", name) << level << dark;
        }
    }
    void textReadsOnTheTint()
    {
        QFETCH(InfoLevels, level);
        QFETCH(QPalette, palette);
        const QPalette before = QApplication::palette();
        QApplication::setPalette(palette);
        {
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            auto* view = new InfoView(QStringLiteral("Title"), QStringLiteral("Some text"), level);
            layout->addWidget(view);
            window.resize(300, 120);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            const QImage shot = view->grab().toImage();
            // Inside the box's padding, clear of the rounded corners, the icon and the text.
            const QColor onScreen = shot.pixelColor(shot.width() - 12, shot.height() / 2);
            const QColor windowColour = palette.color(QPalette::Window);
            QVERIFY2(colourDistance(onScreen, quillwork::tint(level)) <
                         colourDistance(windowColour, quillwork::tint(level)),
                     qPrintable(onScreen.name()));
            for (const char* label : {"infoTitle", "infoText"}) {
                const QColor text =
                    view->findChild<QLabel*>(QLatin1String(label))->palette().color(QPalette::WindowText);
                QVERIFY2(contrastRatio(text, onScreen) >= minimumTextContrast,
                         qPrintable(QStringLiteral("%1 on %2: %3")
                                        .arg(text.name(), onScreen.name())
                                        .arg(contrastRatio(text, onScreen))));
            }
        }
        QApplication::setPalette(before);
    }

    // The settings' coloured texts (the orange warnings, the pink "No chat back-end is usable yet", the red
    // failures, the green "Enabled") read at 4.5:1 or better on the window and on the field colour of a light and a
    // dark palette, and keep their hue.
    void settingsTextColoursRead_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QPalette>("palette");
        const QPalette light = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
        const QPalette dark = darkPalette();
        namespace Style = quillwork::SettingsStyle;
        for (const auto& [name, colour] : {std::pair{"orange", Style::orange()}, std::pair{"pink", Style::pink()},
                                           std::pair{"red", Style::red()}, std::pair{"green", Style::green()}}) {
            QTest::addRow("%s, light", name) << colour << light;
            QTest::addRow("%s, dark", name) << colour << dark;
            QTest::addRow("%s, on white", name) << colour << QPalette(Qt::black, Qt::white);
        }
    }
    void settingsTextColoursRead()
    {
        QFETCH(QColor, colour);
        QFETCH(QPalette, palette);
        QLabel label(QStringLiteral("No chat back-end is usable yet."));
        label.setPalette(palette);
        quillwork::SettingsStyle::setTextColour(&label, colour);
        const QColor text = label.palette().color(QPalette::WindowText);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
            const QColor background = palette.color(role);
            QVERIFY2(contrastRatio(text, background) >= minimumTextContrast,
                     qPrintable(QStringLiteral("%1 on %2: %3")
                                    .arg(text.name(), background.name())
                                    .arg(contrastRatio(text, background))));
        }
        QVERIFY2(std::abs(text.toHsl().hslHue() - colour.toHsl().hslHue()) <= 2, qPrintable(text.name()));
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
