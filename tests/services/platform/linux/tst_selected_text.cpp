// Reading and replacing the selection of another application through AT-SPI: a Qt and a GTK 3 program run as
// separate processes on the test desktop, each with a focused field holding a selection.
#include "services/platform/linux/AtspiSelectedTextBackend.h"
#include "tests/support/TargetProgram.h"
#include "vectorvault/Continuation.h"

#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

using quillwork::AtspiSelectedTextBackend;
using quillwork::SelectedTextBackend;
using quillwork::TextSelection;
using WriteResult = SelectedTextBackend::WriteResult;
using quillwork::testing::TargetProgram;

namespace {

// Waits in the event loop, as the program's main thread does: blocked in its poll, ready to read whatever comes
// in on the connections it watches. The back-end's calls time out well before the bound.
template <typename T> T await(QFuture<T> future)
{
    QEventLoop loop;
    vectorvault::whenFinished(future, &loop, [&loop](const QFuture<T>&) { loop.quit(); });
    QTimer::singleShot(30000, &loop, [] { qFatal("the accessibility call did not finish"); });
    if (!future.isFinished()) {
        loop.exec();
    }
    return future.result();
}

} // namespace

class TestSelectedText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAndReplacesTheSelection_data();
    void readsAndReplacesTheSelection();
    void noSelectionGivesNone_data();
    void noSelectionGivesNone();
    void textChangedMeanwhileIsNotOverwritten();
    void everyReadOfAGtkFieldFindsItsSelection();
};

void TestSelectedText::readsAndReplacesTheSelection_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::addRow("Qt line edit") << TargetProgram::qtProgram() << QStringList{"hello wrold and more", "6", "11"}
                                  << "wrold"
                                  << "world"
                                  << "hello world and more";
    // The page tab is FOCUSED too, nearer the window than the field; the text is the deepest FOCUSED object.
    QTest::addRow("Qt field on a tab page")
        << TargetProgram::qtProgram() << QStringList{"--in-tabs", "hello wrold and more", "6", "11"} << "wrold"
        << "world"
        << "hello world and more";
    // Qt counts in UTF-16 units: the emoji before the selection takes two.
    QTest::addRow("Qt text edit, beyond the BMP")
        << TargetProgram::qtProgram() << QStringList{"--multiline", "a \U0001F600 teh cat", "5", "8"} << "teh"
        << "thé \U0001F431"
        << "a \U0001F600 thé \U0001F431 cat";
    if (!TargetProgram::gtkProgram().isEmpty()) {
        QTest::addRow("GTK entry") << TargetProgram::gtkProgram() << QStringList{"hello wrold and more", "6", "11"}
                                   << "wrold"
                                   << "world"
                                   << "hello world and more";
        // GTK counts in characters.
        QTest::addRow("GTK entry, beyond the BMP")
            << TargetProgram::gtkProgram() << QStringList{"a \U0001F600 teh cat", "4", "7"} << "teh"
            << "thé \U0001F431"
            << "a \U0001F600 thé \U0001F431 cat";
    }
}

void TestSelectedText::readsAndReplacesTheSelection()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, selected);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    TargetProgram target(program, arguments);
    QVERIFY(target.waitUntilReady());
    AtspiSelectedTextBackend backend;

    const std::optional<TextSelection> selection = await(backend.readSelection()).selection;

    QVERIFY(selection);
    QCOMPARE(selection->text, selected);
    QCOMPARE(await(backend.replaceSelection(*selection, replacement)), WriteResult::replaced);
    QTRY_COMPARE(target.lastText(), result);
}

void TestSelectedText::noSelectionGivesNone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("caret without a selection") << QStringList{"--multiline", "some text", "4", "4"};
    QTest::addRow("a focused button") << QStringList{"--focus-button", "some text", "0", "4"};
}

void TestSelectedText::noSelectionGivesNone()
{
    QFETCH(QStringList, arguments);
    TargetProgram target(TargetProgram::qtProgram(), arguments);
    QVERIFY(target.waitUntilReady());
    AtspiSelectedTextBackend backend;

    QVERIFY(!await(backend.readSelection()).selection);
}

void TestSelectedText::textChangedMeanwhileIsNotOverwritten()
{
    TargetProgram target(TargetProgram::qtProgram(), {"hello wrold", "6", "11"});
    QVERIFY(target.waitUntilReady());
    AtspiSelectedTextBackend backend;
    const std::optional<TextSelection> selection = await(backend.readSelection()).selection;
    QVERIFY(selection);

    // The user types over the selection before the answer comes.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", "planet"}) == 0);
    QTRY_COMPARE(target.lastText(), QStringLiteral("hello planet"));

    QCOMPARE(await(backend.replaceSelection(*selection, QStringLiteral("world"))), WriteResult::selectionChanged);
    // The target reports each change of its text in order: a key typed now is reported after any earlier write.
    QVERIFY(QProcess::execute(QStringLiteral("xdotool"), {"type", "z"}) == 0);
    QTRY_COMPARE(target.lastText(), QStringLiteral("hello planetz"));
    QCOMPARE(target.texts().at(target.texts().size() - 2), QStringLiteral("hello planet"));
}

void TestSelectedText::everyReadOfAGtkFieldFindsItsSelection()
{
    if (TargetProgram::gtkProgram().isEmpty()) {
        QSKIP("built without GTK 3");
    }
    TargetProgram target(TargetProgram::gtkProgram(), {"hello wrold and more", "6", "11"});
    QVERIFY(target.waitUntilReady());
    AtspiSelectedTextBackend backend;

    // A GTK application offers a private connection of its own. The replies on it must reach the back-end's thread
    // alone: when this thread's event loop took one, the call waited for its time-out and the read came back empty,
    // for about one read in fifteen.
    for (int read = 1; read <= 30; ++read) {
        const std::optional<TextSelection> selection = await(backend.readSelection()).selection;
        QVERIFY2(selection, qPrintable(QStringLiteral("read %1 found no selection").arg(read)));
        QCOMPARE(selection->text, QStringLiteral("wrold"));
    }
}

QTEST_GUILESS_MAIN(TestSelectedText)
#include "tst_selected_text.moc"
