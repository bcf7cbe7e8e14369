#include "app/BusyFlag.h"
#include "app/QuillworkApp.h"
#include "app/ui/Scenes.h"
#include "services/AnalyticsClient.h"
#include "settings/GeneralSettingsView.h"
#include "settings/ModelSettingsView.h"
#include "settings/OllamaSettingsView.h"
#include "settings/PriceBlock.h"
#include "settings/SettingsView.h"
#include "settings/TokensSettingsView.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/StandInViews.h"
#include "widgets/PickerView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace quillwork;

class TestSettingsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildingSendsTheTabEventsInTabOrder()
    {
        testing::SettingsFixture fixture;
        fixture.appSettings.setOpenAIToken(QStringLiteral("sk-usable"));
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

    // What a user whose chat model cannot answer yet sees first, per configuration: the tab where it is set up, and
    // one line that says what to do there.
    void firstRunShowsWhereToSetUpTheChat_data()
    {
        QTest::addColumn<QString>("openAIToken");
        QTest::addColumn<QString>("geminiToken");
        QTest::addColumn<bool>("ollamaEnabled");
        QTest::addColumn<QString>("ollamaURL");
        QTest::addColumn<QString>("ollamaModel");
        QTest::addColumn<QString>("chatModel");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("message");
        const QString local = QStringLiteral("http://localhost:11434");
        QTest::newRow("nothing set up") << ""
                                        << "" << false << local << ""
                                        << "gpt-3.5-turbo"
                                        << "Tokens"
                                        << "Quillwork needs a chat back-end: enter an OpenAI or Google Gemini API "
                                           "token below, or set up an Ollama server on the Ollama tab.";
        QTest::newRow("OpenAI token without its prefix")
            << "ab-123"
            << "" << false << local << ""
            << "gpt-3.5-turbo"
            << "Tokens"
            << "The OpenAI API token below should start with \"sk-\": paste the whole key from your OpenAI "
               "account.";
        QTest::newRow("Gemini token without its prefix")
            << ""
            << "zz-123" << false << local << ""
            << "models/gemini-1.0-pro"
            << "Tokens"
            << "The Google Gemini API token below should start with \"AI\": paste the whole key from Google AI "
               "Studio.";
        QTest::newRow("Ollama on, address emptied") << ""
                                                    << "" << true << ""
                                                    << ""
                                                    << "ollama"
                                                    << "Ollama"
                                                    << "Enter the address of your Ollama server below.";
        QTest::newRow("Ollama on, no model")
            << ""
            << "" << true << local << ""
            << "ollama"
            << "Ollama"
            << "Choose an Ollama model below: the server's models are listed once it answers.";
        QTest::newRow("Ollama model chosen, Ollama off")
            << ""
            << "" << false << local << "llama2:latest"
            << "ollama"
            << "Ollama"
            << "Tick \"Enable local Ollama models\" below to chat with llama2:latest.";
        QTest::newRow("Ollama set up, the chat model still OpenAI's")
            << ""
            << "" << true << local << "llama2:latest"
            << "gpt-3.5-turbo"
            << "Model"
            << "The chat model OpenAI GPT-3.5 Turbo (default) is not set up: choose one below whose service is set "
               "up.";
        QTest::newRow("Ollama set up and chosen") << ""
                                                  << "" << true << local << "llama2:latest"
                                                  << "ollama"
                                                  << "General"
                                                  << "";
        QTest::newRow("OpenAI token") << "sk-123"
                                      << "" << false << local << ""
                                      << "gpt-3.5-turbo"
                                      << "General"
                                      << "";
        QTest::newRow("Gemini token, Gemini chosen") << ""
                                                     << "AIza123" << false << local << ""
                                                     << "models/gemini-1.0-pro"
                                                     << "General"
                                                     << "";
    }
    void firstRunShowsWhereToSetUpTheChat()
    {
        QFETCH(QString, openAIToken);
        QFETCH(QString, geminiToken);
        QFETCH(bool, ollamaEnabled);
        QFETCH(QString, ollamaURL);
        QFETCH(QString, ollamaModel);
        QFETCH(QString, chatModel);
        QFETCH(QString, tab);
        QFETCH(QString, message);
        testing::SettingsFixture fixture;
        AppSettings& settings = fixture.appSettings;
        settings.setOpenAIToken(openAIToken);
        settings.setGoogleGeminiToken(geminiToken);
        settings.setOllamaEnabled(ollamaEnabled);
        settings.setOllamaURL(ollamaURL);
        settings.setOllamaModel(ollamaModel);
        settings.setModel(*fromRawValue<Model>(chatModel));

        SettingsView view(fixture.environment());
        QCOMPARE(view.tabs()->tabText(view.tabs()->currentIndex()), tab);
        QCOMPARE(view.setupHintShown(), message.isEmpty() ? std::nullopt : std::optional<QString>(message));
    }

    // A road that needs a token turns the window to the Tokens tab, whatever tab it opened on.
    void theTokensSectionTurnsToTheTokensTab()
    {
        testing::SettingsFixture fixture;
        fixture.appSettings.setOllamaEnabled(true);
        fixture.appSettings.setOllamaModel(QStringLiteral("llama2:latest"));
        fixture.appSettings.setModel(Model::ollama);
        SettingsView view(fixture.environment());
        QCOMPARE(view.tabs()->currentWidget(), view.generalTab());
        view.showSection(QStringLiteral("tokens"));
        QCOMPARE(view.tabs()->currentWidget(), view.tokensTab());
        view.showSection(QStringLiteral("no such tab"));
        QCOMPARE(view.tabs()->currentWidget(), view.tokensTab());
    }

    // On another tab the line names the tab where the setting is, never "below".
    void theSetupLineNamesTheTabItSpeaksOf()
    {
        testing::SettingsFixture fixture;
        fixture.appSettings.setOllamaEnabled(true);
        fixture.appSettings.setOllamaModel(QStringLiteral("llama2:latest"));
        SettingsView view(fixture.environment());
        QCOMPARE(view.tabs()->currentWidget(), view.modelTab());
        view.tabs()->setCurrentWidget(view.ollamaTab());
        QCOMPARE(view.setupHintShown(),
                 std::optional<QString>(QStringLiteral("The chat model OpenAI GPT-3.5 Turbo (default) is not set up: "
                                                       "choose one on the Model tab whose service is set up.")));
    }

    // The line goes as soon as the chat can answer, and the Tokens tab's warning with it.
    void theSetupLineGoesOnceTheChatCanAnswer()
    {
        testing::SettingsFixture fixture;
        SettingsView view(fixture.environment());
        QCOMPARE(view.tabs()->currentWidget(), view.tokensTab());
        QVERIFY(view.setupHintShown());
        QVERIFY(view.tokensTab()->warningShown());
        view.tokensTab()->openAIField()->setFocus();
        QTest::keyClicks(view.tokensTab()->openAIField(), QStringLiteral("sk-new"));
        QCOMPARE(view.setupHintShown(), std::nullopt);
        QVERIFY(!view.tokensTab()->warningShown());
        // The tab stays where the user is.
        QCOMPARE(view.tabs()->currentWidget(), view.tokensTab());
    }

    // The window as the program opens it, at the usual font and at a large one: every tab title whole, and the
    // same height on every tab.
    void theWindowFitsItsContentAtTheUsersFont_data()
    {
        QTest::addColumn<qreal>("fontScale");
        QTest::newRow("usual font") << 1.0;
        QTest::newRow("large font") << 1.6;
    }
    void theWindowFitsItsContentAtTheUsersFont()
    {
        QFETCH(qreal, fontScale);
        const QFont usual = QApplication::font();
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * fontScale);
        QApplication::setFont(font);
        {
            testing::SettingsFixture fixture;
            QNetworkAccessManager network;
            AnalyticsClient analytics(QUrl(), QString(), network);
            SceneViews views = testing::standInViews();
            views.settings = [&fixture] { return new SettingsView(fixture.environment()); };
            WindowRegistry windows;
            BusyFlag shortcutBusy;
            QuillworkApp app(fixture.appSettings, shortcutBusy, analytics, fixture.notifications);
            registerScenes(windows, views, app, analytics);
            windows.openWindow(QStringLiteral("settings-window"));
            QWidget* window = windows.window(QStringLiteral("settings-window"));
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* view = window->findChild<SettingsView*>();
            QVERIFY(view->width() >= 470);

            const QTabBar* tabBar = view->tabs()->tabBar();
            const int height = window->height();
            for (int tab = 0; tab < view->tabs()->count(); ++tab) {
                view->tabs()->setCurrentIndex(tab);
                QTRY_COMPARE(window->height(), height);
                const QString title = view->tabs()->tabText(tab);
                QVERIFY2(tabBar->tabRect(tab).width() >=
                             tabBar->fontMetrics().horizontalAdvance(title) + tabBar->iconSize().width(),
                         qPrintable(title));
                QVERIFY2(tabBar->rect().contains(tabBar->tabRect(tab)), qPrintable(title));
            }
            window->close();
        }
        QApplication::setFont(usual);
    }

    // A screen reader reads every text of every tab as it is shown: a link by its text, never in Markdown.
    void everyTextIsReadAsShown()
    {
        testing::SettingsFixture fixture;
        SettingsView view(fixture.environment());
        static const QRegularExpression markdown(QStringLiteral("\\]\\(|\\*\\*|`|^\\*|\\*$"));
        QStringList read;
        for (const QLabel* label : view.findChildren<QLabel*>()) {
            const QString name =
                QAccessible::queryAccessibleInterface(const_cast<QLabel*>(label))->text(QAccessible::Name);
            QVERIFY2(!name.contains(markdown), qPrintable(name));
            read.append(name);
        }
        for (const char* text :
             {"OpenAI API keys", "Google AI Studio API keys",
              "Ollama lets you to run an AI model on your device or another server. Install Ollama from the Ollama "
              "website and a model from the Ollama library, then configure it here.",
              "llama2:latest is recommended for best results.", "Input:"}) {
            QVERIFY2(read.contains(QString::fromUtf8(text)), text);
        }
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
        fixture.appSettings.setOpenAIToken(QStringLiteral("sk-usable"));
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
