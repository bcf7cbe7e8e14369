// The copy of the user's clipboard that is put back after a paste: which formats are read, in which order, and
// that only formats that delivered data are offered again.
#include "services/platform/linux/ClipboardSnapshot.h"

#include <QMimeData>
#include <QTest>

using quillwork::ClipboardSnapshot;

class TestClipboardSnapshot final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void targetsWorthReading_data();
    void targetsWorthReading();
    void offersOnlyWhatDelivered();
};

void TestClipboardSnapshot::targetsWorthReading_data()
{
    QTest::addColumn<QList<QByteArray>>("offered");
    QTest::addColumn<QList<QByteArray>>("kept");
    QTest::addRow("a browser's copy")
        << QList<QByteArray>{"TARGETS",     "TIMESTAMP", "MULTIPLE", "image/png",  "text/html",
                             "UTF8_STRING", "STRING",    "TEXT",     "text/plain", "text/plain;charset=utf-8",
                             "SAVE_TARGETS"}
        << QList<QByteArray>{"UTF8_STRING", "text/html", "text/plain;charset=utf-8", "image/png"};
    // Text first, formats of the application's own next, images last: a slow image costs the text nothing.
    QTest::addRow("text, own format, images")
        << QList<QByteArray>{"image/bmp", "application/x-gtk-text-buffer-rich-text", "image/png", "UTF8_STRING"}
        << QList<QByteArray>{"UTF8_STRING", "application/x-gtk-text-buffer-rich-text", "image/bmp", "image/png"};
    QTest::addRow("Latin-1 text alone is kept")
        << QList<QByteArray>{"TARGETS", "STRING", "text/plain"} << QList<QByteArray>{"STRING", "text/plain"};
    QTest::addRow("repeated and empty names")
        << QList<QByteArray>{"UTF8_STRING", "", "UTF8_STRING"} << QList<QByteArray>{"UTF8_STRING"};
}

void TestClipboardSnapshot::targetsWorthReading()
{
    QFETCH(QList<QByteArray>, offered);
    QFETCH(QList<QByteArray>, kept);
    QCOMPARE(ClipboardSnapshot::targetsToKeep(offered), kept);
}

void TestClipboardSnapshot::offersOnlyWhatDelivered()
{
    ClipboardSnapshot snapshot;
    QVERIFY(snapshot.isEmpty());
    snapshot.keep("UTF8_STRING", QStringLiteral("caf\u00e9").toUtf8());
    snapshot.keep("application/x-empty", QByteArray());
    snapshot.keep("image/png", QByteArray("\x89PNG", 4));
    QVERIFY(snapshot.isWhole());
    snapshot.leaveOut("image/bmp");

    QVERIFY(!snapshot.isWhole());
    QCOMPARE(snapshot.leftOut(), QStringList{QStringLiteral("image/bmp")});
    QVERIFY(snapshot.hasImage());
    QCOMPARE(snapshot.size(), 5 + 4);
    const std::unique_ptr<QMimeData> mimeData = snapshot.toMimeData();
    QCOMPARE(mimeData->formats(), (QStringList{QStringLiteral("text/plain"), QStringLiteral("image/png")}));
    QCOMPARE(mimeData->text(), QStringLiteral("caf\u00e9"));

    // Latin-1 text is offered as the one text, in UTF-8.
    ClipboardSnapshot latin1;
    latin1.keep("STRING", QByteArray("caf\xe9", 4));
    QCOMPARE(latin1.toMimeData()->text(), QStringLiteral("caf\u00e9"));
}

QTEST_GUILESS_MAIN(TestClipboardSnapshot)
#include "tst_clipboard_snapshot.moc"
