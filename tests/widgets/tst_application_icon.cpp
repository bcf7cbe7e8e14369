#include "widgets/symbols/ApplicationIcon.h"
#include "widgets/symbols/SettingsIcons.h"

#include <QTest>

using namespace quillwork;

class TestApplicationIcon final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theQuillOnItsBlueSquareComesFromTheSvgFile()
    {
        const QImage image = applicationIcon().pixmap(QSize(64, 64)).toImage();
        QCOMPARE(image.size(), QSize(64, 64));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // a rounded corner
        const QColor square = image.pixelColor(32, 4);
        QVERIFY2(square.blue() > 200 && square.red() < 140, qPrintable(square.name()));
        QCOMPARE(image.pixelColor(34, 26), QColor(Qt::white)); // inside the feather
    }

    void theAboutTabShowsTheSameIcon()
    {
        const QImage logo = SettingsIcons::logo(64, 1.0).toImage();
        QCOMPARE(logo.convertToFormat(QImage::Format_ARGB32),
                 applicationIcon().pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_MAIN(TestApplicationIcon)
#include "tst_application_icon.moc"
