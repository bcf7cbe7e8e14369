#include "app/AppSettings.h"
#include "base/SettingsLocation.h"
#include "settings/LinesTextEdit.h"
#include "settings/PromptsSettingsView.h"
#include "tests/support/TemporarySettings.h"

#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace quillwork;

namespace {

// A fresh settings store with the object the tab edits.
struct Settings {
    testing::TemporarySettings store;
    AppSettings appSettings;

    // Whether the settings file holds the key, written by anyone.
    bool stored(const QString& key) const { return QSettings(settingsFilePath(), QSettings::IniFormat).contains(key); }
};

} // namespace

class TestPromptsSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldsKeepTheirHeightWhateverTheyHold()
    {
        Settings fixture;
        fixture.appSettings.setCasualSample(QString());
        fixture.appSettings.setCustomPrompt(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"));
        PromptsSettingsView view(fixture.appSettings);
        view.show();

        const QList<LinesTextEdit*> fields = view.findChildren<LinesTextEdit*>();
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields[0]->lines(), 4);
        QCOMPARE(fields[1]->lines(), 6);
        QCOMPARE(fields[2]->lines(), 6);
        QCOMPARE(fields[1]->placeholderText(), QStringLiteral("Casual text sample"));
        QCOMPARE(fields[0]->placeholderText(), QStringLiteral("Custom prompt"));
        QCOMPARE(fields[2]->placeholderText(), QStringLiteral("Professional text sample"));

        // The ten-line prompt scrolls inside a four-line field; the empty sample keeps its six lines.
        const int lineSpacing = fields[0]->fontMetrics().lineSpacing();
        QVERIFY(fields[0]->height() < 5 * lineSpacing + 2 * int(fields[0]->document()->documentMargin()) + 4);
        QVERIFY(fields[0]->height() >= 4 * lineSpacing);
        QCOMPARE(fields[1]->height(), fields[2]->height());
        QVERIFY(fields[1]->height() >= 6 * lineSpacing);
        QVERIFY(fields[0]->verticalScrollBar()->maximum() > 0);
        QCOMPARE(fields[0]->toPlainText().count(u'\n'), 9);
    }

    void editsAreStoredAsTyped()
    {
        Settings fixture;
        PromptsSettingsView view(fixture.appSettings);
        view.show();
        // Showing the defaults writes nothing.
        QVERIFY(!fixture.stored(QStringLiteral("customPrompt")));
        QVERIFY(!fixture.stored(QStringLiteral("casualSample")));

        auto* customPrompt = view.findChildren<LinesTextEdit*>().at(0);
        customPrompt->selectAll();
        QTest::keyClicks(customPrompt, QStringLiteral("Teh frist line"));
        QTest::keyClick(customPrompt, Qt::Key_Return);
        QTest::keyClicks(customPrompt, QStringLiteral("second "));
        // Stored at once, line break and trailing blank included, the misspellings untouched.
        AppSettings other;
        QCOMPARE(other.customPrompt(), QStringLiteral("Teh frist line\nsecond "));

        auto* casual = view.findChildren<LinesTextEdit*>().at(1);
        casual->selectAll();
        QTest::keyClick(casual, Qt::Key_Delete);
        QVERIFY(fixture.stored(QStringLiteral("casualSample")));
        QCOMPARE(other.casualSample(), QString());
    }

    void everyEditIsAnnounced()
    {
        // Windows that share the settings object redraw on its change signal.
        Settings fixture;
        PromptsSettingsView view(fixture.appSettings);
        QSignalSpy changed(&fixture.appSettings, &AppSettings::changed);
        QTest::keyClicks(view.findChildren<LinesTextEdit*>().at(0), QStringLiteral("ab"));
        QCOMPARE(changed.size(), 2);
    }

    void showsWhatAnotherWindowStored()
    {
        Settings fixture;
        PromptsSettingsView view(fixture.appSettings);
        AppSettings other;
        other.setProfessionalSample(QStringLiteral("Dear colleagues"));
        view.refresh();
        QCOMPARE(view.findChildren<LinesTextEdit*>().at(2)->toPlainText(), QStringLiteral("Dear colleagues"));
    }
};

QTEST_MAIN(TestPromptsSettingsView)
#include "tst_prompts_settings_view.moc"
