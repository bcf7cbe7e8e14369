#include "services/text/Units.h"

#include <QTest>

using quillwork::Units;

class tst_Units final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readableText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        constexpr qint64 gigabyte = 1024LL * 1024 * 1024;
        QTest::newRow("zero") << qint64(0) << "0 Bytes";
        QTest::newRow("negative") << qint64(-5) << "-5 Bytes";
        QTest::newRow("last byte count") << qint64(1023) << "1023 Bytes";
        QTest::newRow("one kilobyte") << qint64(1024) << "1.00 KB";
        QTest::newRow("kilobyte and a half") << qint64(1536) << "1.50 KB";
        QTest::newRow("last kilobyte count rounds up") << qint64(1048575) << "1024.00 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.00 MB";
        QTest::newRow("five million") << qint64(5000000) << "4.77 MB";
        QTest::newRow("last megabyte count") << gigabyte - 1 << "1024.00 MB";
        QTest::newRow("one gigabyte") << gigabyte << "1.00 GB";
        QTest::newRow("no unit above gigabytes") << 3 * gigabyte * 1024 << "3072.00 GB";
    }
    void readableText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(Units(bytes).readableText(), text);
    }

    // The number never follows the user's locale: a point, no thousands separator.
    void readableTextIgnoresLocale()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        QCOMPARE(Units(1536000).readableText(), QStringLiteral("1.46 MB"));
        QLocale::setDefault(before);
    }
};

QTEST_GUILESS_MAIN(tst_Units)
#include "tst_units.moc"
