#include "settings/GeneralSettingsView.h"
#include "settings/ModelSettingsView.h"
#include "settings/PriceBlock.h"
#include "settings/SettingsView.h"
#include "settings/TokensSettingsView.h"
#include "tests/settings/SettingsFixture.h"
#include "widgets/PickerView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace quillwork;

class TestSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildingSendsTheTabEventsInTabOrder()
    {
        testing::SettingsFixture fixture;
        SettingsView view(fixture.environment());
        const QStringList expected{QStringLiteral("Settings - General"), QStringLiteral("Settings - Model"),
                                   QStringLiteral("Settings - Tokens"),  QStringLiteral("Settings - Ollama"),
                                   QStringLiteral("Settings - Prompts"), QStringLiteral("Settings - About")};
        QCOMPARE(fixture.screens, expected);

        QStringList titles;
        for (int tab = 0; tab < view.tabs()->count(); ++tab)
            titles.append(view.tabs()->tabText(tab));
        QCOMPARE(titles, (QStringList{"General", "Model", "Tokens", "Ollama", "Prompts", "About"}));
        QCOMPARE(view.tabs()->currentIndex(), 0);

        // Every tab carries the same symbol beside its title.
        const QImage first = view.tabs()->tabIcon(0).pixmap(16).toImage();
        for (int tab = 1; tab < view.tabs()->count(); ++tab)
            QCOMPARE(view.tabs()->tabIcon(tab).pixmap(16).toImage(), first);
    }

    void choosingATabSendsNothing()
    {
        testing::SettingsFixture fixture;
        SettingsView view(fixture.environment());
        view.show();
        fixture.screens.clear();
        view.tabs()->setCurrentIndex(view.tabs()->count() - 1);
        view.tabs()->setCurrentIndex(0);
        QVERIFY(fixture.screens.isEmpty());
        view.hide();
    }

    void aNewViewStartsOnGeneralAndSendsTheEventsAgain()
    {
        testing::SettingsFixture fixture;
        auto view = std::make_unique<SettingsView>(fixture.environment());
        view->tabs()->setCurrentIndex(view->tabs()->count() - 1);
        view.reset();
        fixture.screens.clear();

        view = std::make_unique<SettingsView>(fixture.environment());
        QCOMPARE(view->tabs()->currentIndex(), 0);
        QCOMPARE(fixture.screens.size(), 6);
    }

    void anotherWindowSeesAChangeAtOnce()
    {
        testing::SettingsFixture fixture;
        SettingsView first(fixture.environment());
        SettingsView second(fixture.environment());
        first.tokensTab()->openAIField()->setFocus();
        QTest::keyClicks(first.tokensTab()->openAIField(), QStringLiteral("sk-shared"));
        QCOMPARE(second.tokensTab()->openAIField()->text(), QStringLiteral("sk-shared"));
        QVERIFY(second.tokensTab()->openAIEnabledShown());

        // A model chosen in one window changes the prices shown in the other.
        auto* picker = first.modelTab()->findChild<PickerView*>();
        const int gpt4 = picker->comboBox()->findText(QStringLiteral("OpenAI GPT-4"));
        QVERIFY(gpt4 >= 0);
        picker->comboBox()->setCurrentIndex(gpt4);
        Q_EMIT picker->comboBox()->activated(gpt4);
        QCOMPARE(fixture.appSettings.model(), Model::gpt4);
        QCOMPARE(second.modelTab()->chatPrices()->rows().last().value, QStringLiteral("8192 max tokens"));
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settings_view.moc"
