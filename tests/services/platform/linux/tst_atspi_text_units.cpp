// How each toolkit counts its accessible text: the lengths we compare and insert, and Firefox's padding.
#include "services/platform/linux/AtspiTextUnits.h"

#include <QTest>

using quillwork::AtspiTextUnits;

class TestAtspiTextUnits final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lengthsPerToolkit_data();
    void lengthsPerToolkit();
    void firefoxPaddingIsRemoved_data();
    void firefoxPaddingIsRemoved();
};

namespace {

struct Sample {
    const char* name;
    QString text;
    int codePoints;
    int utf16Units;
    int utf8Bytes;
};

const QList<Sample> samples{
    {"ASCII", QStringLiteral("teh cat"), 7, 7, 7},
    {"accents", QStringLiteral("caf\u00e9 na\u00efve"), 10, 10, 12},
    {"emoji", QStringLiteral("a \U0001F600 b"), 5, 6, 8},
    {"combining mark", QStringLiteral("e\u0301t\u00e9"), 4, 4, 6},
};

struct Toolkit {
    const char* name;
    QByteArray toolkitName;
    QByteArray applicationName;
    AtspiTextUnits::Counting offsets;
    AtspiTextUnits::Counting insertion;
};

const QList<Toolkit> toolkits{
    {"Qt 5 editor", "Qt", "FeatherPad", AtspiTextUnits::Counting::utf16Units, AtspiTextUnits::Counting::utf16Units},
    {"Qt 6 editor", "Qt", "qt_text_target", AtspiTextUnits::Counting::utf16Units, AtspiTextUnits::Counting::utf16Units},
    {"GTK 3 editor", "gtk", "mousepad", AtspiTextUnits::Counting::codePoints, AtspiTextUnits::Counting::utf8Bytes},
    {"LibreOffice", "gtk", "soffice", AtspiTextUnits::Counting::utf16Units, AtspiTextUnits::Counting::utf8Bytes},
    {"Firefox", "Gecko", "Firefox", AtspiTextUnits::Counting::utf16Units, AtspiTextUnits::Counting::utf8Bytes},
    {"Chromium", "Chromium", "Chromium", AtspiTextUnits::Counting::codePoints, AtspiTextUnits::Counting::utf8Bytes},
};

int lengthIn(AtspiTextUnits::Counting counting, const Sample& sample)
{
    switch (counting) {
    case AtspiTextUnits::Counting::codePoints:
        return sample.codePoints;
    case AtspiTextUnits::Counting::utf16Units:
        return sample.utf16Units;
    case AtspiTextUnits::Counting::utf8Bytes:
        return sample.utf8Bytes;
    }
    return -1;
}

} // namespace

void TestAtspiTextUnits::lengthsPerToolkit_data()
{
    QTest::addColumn<QByteArray>("toolkitName");
    QTest::addColumn<QByteArray>("applicationName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offsetLength");
    QTest::addColumn<int>("insertLength");
    for (const Toolkit& toolkit : toolkits) {
        for (const Sample& sample : samples) {
            QTest::addRow("%s, %s", toolkit.name, sample.name)
                << toolkit.toolkitName << toolkit.applicationName << sample.text << lengthIn(toolkit.offsets, sample)
                << lengthIn(toolkit.insertion, sample);
        }
    }
}

void TestAtspiTextUnits::lengthsPerToolkit()
{
    QFETCH(QByteArray, toolkitName);
    QFETCH(QByteArray, applicationName);
    QFETCH(QString, text);
    QFETCH(int, offsetLength);
    QFETCH(int, insertLength);
    const AtspiTextUnits units = AtspiTextUnits::forApplication(toolkitName, applicationName);

    QCOMPARE(units.offsetLength(text), offsetLength);
    QCOMPARE(units.insertLength(text), insertLength);
}

void TestAtspiTextUnits::firefoxPaddingIsRemoved_data()
{
    QTest::addColumn<QByteArray>("toolkitName");
    QTest::addColumn<QString>("exposed");
    QTest::addColumn<QString>("userText");
    QTest::addRow("after an emoji") << QByteArray("Gecko") << QStringLiteral("a \U0001F600\uFEFF b")
                                    << QStringLiteral("a \U0001F600 b");
    QTest::addRow("after two in a row") << QByteArray("Gecko") << QStringLiteral("\U0001F431\uFEFF\U0001F600\uFEFF")
                                        << QStringLiteral("\U0001F431\U0001F600");
    QTest::addRow("a mark the user typed stays")
        << QByteArray("Gecko") << QStringLiteral("\uFEFFa\u00e9\uFEFF") << QStringLiteral("\uFEFFa\u00e9\uFEFF");
    QTest::addRow("only one mark per character")
        << QByteArray("Gecko") << QStringLiteral("\U0001F600\uFEFF\uFEFF") << QStringLiteral("\U0001F600\uFEFF");
    QTest::addRow("ASCII") << QByteArray("Gecko") << QStringLiteral("teh cat") << QStringLiteral("teh cat");
    QTest::addRow("other toolkits keep it")
        << QByteArray("gtk") << QStringLiteral("\U0001F600\uFEFF") << QStringLiteral("\U0001F600\uFEFF");
}

void TestAtspiTextUnits::firefoxPaddingIsRemoved()
{
    QFETCH(QByteArray, toolkitName);
    QFETCH(QString, exposed);
    QFETCH(QString, userText);
    const AtspiTextUnits units = AtspiTextUnits::forApplication(toolkitName, "Firefox");

    QCOMPARE(units.userText(exposed), userText);
    // What Firefox exposes counts one character per UTF-16 unit of what the user sees.
    if (units.padsBeyondBmp() && exposed.count(QChar(0xFEFF)) != userText.count(QChar(0xFEFF))) {
        QCOMPARE(int(exposed.toUcs4().size()), units.offsetLength(userText));
    }
}

QTEST_APPLESS_MAIN(TestAtspiTextUnits)
#include "tst_atspi_text_units.moc"
