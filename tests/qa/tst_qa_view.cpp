// The Q&A window's content on its own (offscreen), against the fake back-end: its controls, its menus, the
// prompt kept across openings, the clipboard, and what the answer area shows.
#include "app/AppSettings.h"
#include "app/PromptLibrary.h"
#include "qa/PromptTitle.h"
#include "qa/ui/PromptMenu.h"
#include "qa/ui/QAAnswerView.h"
#include "qa/ui/QAView.h"
#include "qa/ui/RecentMenu.h"
#include "services/AnalyticsClient.h"
#include "services/chat/ChatService.h"
#include "services/clients/OllamaModels.h"
#include "services/platform/QtClipboardTextReader.h"
#include "tests/support/BackendTestCase.h"
#include "vectorvault/VectorvaultLog.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/InfoView.h"
#include "widgets/MarkdownView.h"
#include "widgets/NoChatModelNotice.h"
#include "widgets/TextContrast.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::RouteBehaviour;

namespace {

const QByteArray openAIChat = "/v1/chat/completions";

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        texts.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return texts;
}

} // namespace

class tst_QAView final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    // The window's content as the program builds it, with the chat service aimed at the fake back-end.
    struct Fixture {
        explicit Fixture(tst_QAView& test)
            : chat(network, settings, test.backendEndpoints(30s))
            , analytics(QUrl(), QString(), network)
        {}

        QAView& open()
        {
            view = std::make_unique<QAView>(settings, chat, analytics, clipboard,
                                            [this] { return fetchOllamaModels(network, settings.ollamaURL()); });
            view->show();
            return *view;
        }

        AppSettings settings;
        QNetworkAccessManager network;
        ChatService chat;
        AnalyticsClient analytics;
        QtClipboardTextReader clipboard;
        std::unique_ptr<QAView> view;
    };

    void useOpenAI(AppSettings& settings)
    {
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        settings.setModel(Model::gpt35Turbo);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        endBackendTest();
    }

    void sendIsDisabledWhileTheQuestionIsEmpty()
    {
        Fixture fixture(*this);
        QAView& view = fixture.open();
        QCOMPARE(view.inputText(), QString());
        QVERIFY(!view.sendButton()->isEnabled());
        QTest::keyClick(view.questionEditor()->editor(), Qt::Key_Space);
        QCOMPARE(view.inputText(), QStringLiteral(" "));
        QVERIFY(view.sendButton()->isEnabled());
        QVERIFY(view.placeholder()->isVisible());
        QCOMPARE(view.placeholder()->text(), QStringLiteral("AI response..."));
        QVERIFY(!view.answerView()->isVisible());
        QVERIFY(!view.errorText()->isVisible());
        QVERIFY(!view.stopButton()->isVisible());
        QCOMPARE(view.promptButton()->text(), QStringLiteral("Select Prompt"));
    }

    void returnSendsAndShiftReturnBreaksTheLine()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        view.questionEditor()->setText(QStringLiteral("first line"));
        QTest::keyClick(view.questionEditor()->editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view.questionEditor()->editor(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(view.questionEditor()->editor(), QStringLiteral("second"));
        QCOMPARE(view.inputText(), QStringLiteral("first line\nsecond"));
        QVERIFY(m_server.requests().isEmpty());
        QTest::keyClick(view.questionEditor()->editor(), Qt::Key_Return);
        QTRY_COMPARE(m_server.requestsTo(openAIChat).size(), 1);
        QCOMPARE(view.inputText(), QStringLiteral("first line\nsecond"));
    }

    void theSendButtonShowsWhetherThereIsAResult()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        QCOMPARE(view.sendButton()->property("symbol").toString(), QStringLiteral("paperplane.fill"));
        view.questionEditor()->setText(QStringLiteral("Hello?"));
        m_server.setChatPieces({QStringLiteral("Hi"), QStringLiteral(" there")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::stallingAfter(2));
        view.sendButton()->click();
        QCOMPARE(view.sendButton()->property("symbol").toString(), QStringLiteral("paperplane.fill"));
        QVERIFY(view.stopButton()->isVisible());
        QTRY_COMPARE(view.answerView()->answer(), QStringLiteral("Hi"));
        QCOMPARE(view.sendButton()->property("symbol").toString(), QStringLiteral("arrow.counterclockwise"));
        QVERIFY(view.answerView()->isVisible());
        QVERIFY(!view.placeholder()->isVisible());

        // Sending again empties the answer: the first symbol until the first new piece.
        m_server.stall(openAIChat);
        view.sendButton()->click();
        QCOMPARE(view.sendButton()->property("symbol").toString(), QStringLiteral("paperplane.fill"));
        QVERIFY(view.placeholder()->isVisible());
        QVERIFY(!view.answerView()->isVisible());

        // The stop button ends the wait; no error text comes of it.
        view.stopButton()->click();
        QVERIFY(!view.stopButton()->isVisible());
        QVERIFY(!view.errorText()->isVisible());
    }

    void anErrorIsShownInRed()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        m_server.failWith(openAIChat, 500, R"({"error": {"message": "The engine is overloaded."}})");
        view.questionEditor()->setText(QStringLiteral("Hello?"));
        view.sendButton()->click();
        QTRY_VERIFY(view.errorText()->isVisible());
        QVERIFY(view.errorText()->text().value_or(QString()).contains(QStringLiteral("The engine is overloaded.")));
        QCOMPARE(view.sendButton()->property("symbol").toString(), QStringLiteral("arrow.counterclockwise"));
        QVERIFY(!view.placeholder()->isVisible());
        QVERIFY(!view.answerView()->isVisible());
    }

    void withoutAChatModelTheWindowSaysSo()
    {
        Fixture fixture(*this);
        QAView& view = fixture.open();
        QVERIFY(!view.noChatModelNotice()->isVisible());
        view.questionEditor()->setText(QStringLiteral("Hello?"));
        view.sendButton()->click();
        QTRY_VERIFY(view.noChatModelNotice()->isVisible());
        QVERIFY(view.noChatModelNotice()->openSettingsButton()->isVisible());
        QVERIFY(fixture.settings.qaRecent().isEmpty());
    }

    void theRecentMenu()
    {
        Fixture fixture(*this);
        QAView& view = fixture.open();
        RecentMenu* menu = view.recentMenu();
        menu->refresh();
        QCOMPARE(actionTexts(menu), QStringList{QStringLiteral("None")});
        QVERIFY(!menu->actions().first()->isEnabled());

        const QString untrimmed = QStringLiteral("  oldest & first\n");
        const QString longQuestion = QStringLiteral("x").repeated(81);
        fixture.settings.setQaRecent({untrimmed, QStringLiteral("middle"), longQuestion});
        menu->refresh();
        QCOMPARE(actionTexts(menu),
                 (QStringList{QStringLiteral("x").repeated(79) + QStringLiteral("\u2026"), QStringLiteral("middle"),
                              QStringLiteral("oldest && first"), QStringLiteral("Clear")}));

        // A row puts the whole question back, untrimmed, and sends nothing.
        useOpenAI(fixture.settings);
        menu->actions().at(2)->trigger();
        QCOMPARE(view.inputText(), untrimmed);
        QTest::qWait(50);
        QVERIFY(m_server.requests().isEmpty());

        menu->actions().last()->trigger();
        QVERIFY(AppSettings().qaRecent().isEmpty());
        menu->refresh();
        QCOMPARE(actionTexts(menu), QStringList{QStringLiteral("None")});
    }

    void thePromptMenuFollowsTheLibrary()
    {
        Fixture fixture(*this);
        QAView& view = fixture.open();
        const QList<QAction*> actions = view.promptMenu()->actions();
        const QList<PromptSection>& library = promptLibrary();
        QCOMPARE(actions.size(), 2 + library.size());
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Self-prompt"));
        QVERIFY(actions.at(1)->isSeparator());
        for (qsizetype index = 0; index < library.size(); ++index) {
            const PromptSection& section = library.at(index);
            QAction* action = actions.at(2 + index);
            if (section.prompts.isEmpty()) {
                QVERIFY(action->isSeparator());
                continue;
            }
            QVERIFY(action->menu());
            QCOMPARE(QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), section.name);
            QStringList names;
            for (const PromptEntry& entry : section.prompts) {
                names.append(entry.name);
            }
            QStringList shown;
            for (const QAction* row : action->menu()->actions()) {
                shown.append(QString(row->text()).replace(QStringLiteral("&&"), QStringLiteral("&")));
            }
            QCOMPARE(shown, names);
        }
    }

    void aPromptOfTheLibraryTitlesTheMenuAndComesBack_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("entry");
        for (const PromptSection& section : promptLibrary()) {
            for (qsizetype index = 0; index < section.prompts.size(); ++index) {
                QTest::addRow("%s %lld", qPrintable(section.name), static_cast<long long>(index))
                    << section.name << static_cast<int>(index);
            }
        }
    }
    void aPromptOfTheLibraryTitlesTheMenuAndComesBack()
    {
        QFETCH(QString, section);
        QFETCH(int, entry);
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        view.questionEditor()->setText(QStringLiteral("some text"));
        QMenu* submenu = nullptr;
        for (QAction* action : view.promptMenu()->actions()) {
            if (action->menu() &&
                QString(action->text()).replace(QStringLiteral("&&"), QStringLiteral("&")) == section) {
                submenu = action->menu();
            }
        }
        QVERIFY(submenu);
        submenu->actions().at(entry)->trigger();

        const PromptEntry chosen = std::find_if(promptLibrary().cbegin(), promptLibrary().cend(), [&](const auto& s) {
                                       return s.name == section;
                                   })->prompts.at(entry);
        const QString title = section + QStringLiteral(" \u276F ") + chosen.name;
        QCOMPARE(view.promptName(), title);
        QCOMPARE(QString(view.promptButton()->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), title);
        QCOMPARE(view.prompt(), chosen.prompt);
        QCOMPARE(fixture.settings.lastUsedPrompt(), std::optional<QString>(chosen.prompt));
        QCOMPARE(fixture.settings.lastUsedPromptName(), std::optional<QString>(title));
        // Choosing sends at once.
        QTRY_COMPARE(m_server.requestsTo(openAIChat).size(), 1);

        // The window opened again takes the same prompt.
        QAView& reopened = fixture.open();
        QCOMPARE(reopened.promptName(), title);
        QCOMPARE(reopened.prompt(), chosen.prompt);
    }

    void selfPromptIsNotKept()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        view.questionEditor()->setText(QStringLiteral("<<PROMPT>>just this"));
        view.promptMenu()->actions().first()->trigger();
        QCOMPARE(view.promptName(), QStringLiteral("Self-prompt"));
        QCOMPARE(view.promptButton()->text(), QStringLiteral("Self-prompt"));
        QCOMPARE(view.prompt(), QString());
        QTRY_COMPARE(m_server.requestsTo(openAIChat).size(), 1);
        const QJsonObject body = m_server.requestsTo(openAIChat).first().jsonBody();
        QCOMPARE(body.value(QStringLiteral("messages")).toArray().first().toObject().value(QStringLiteral("content")),
                 QStringLiteral("just this"));

        // Never a prompt chosen: the window opens with none.
        QAView& reopened = fixture.open();
        QCOMPARE(reopened.promptName(), noPromptTitle());
        QCOMPARE(reopened.prompt(), QString());

        // With one chosen before, "Self-prompt" lasts until the window opens again.
        fixture.settings.setLastUsedPrompt(QStringLiteral("Summarize: "));
        fixture.settings.setLastUsedPromptName(QStringLiteral("Documents \u276F Summarize"));
        QAView& third = fixture.open();
        third.promptMenu()->actions().first()->trigger();
        QCOMPARE(third.promptName(), QStringLiteral("Self-prompt"));
        QAView& fourth = fixture.open();
        QCOMPARE(fourth.promptName(), QStringLiteral("Documents \u276F Summarize"));
        QCOMPARE(fourth.prompt(), QStringLiteral("Summarize: "));
    }

    void anEmptyQuestionWithAPromptSendsNothing()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        QMenu* firstSection = view.promptMenu()->actions().at(2)->menu();
        firstSection->actions().first()->trigger();
        QCOMPARE(fixture.settings.lastUsedPrompt(),
                 std::optional<QString>(promptLibrary().first().prompts.first().prompt));
        QCOMPARE(view.query().message(), std::optional<QString>(QString()));
        QTest::qWait(50);
        QVERIFY(m_server.requests().isEmpty());
    }

    void theQuestionComesFromTheClipboard_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("question");
        QTest::newRow("a line break at the end goes")
            << QStringLiteral("  What is it?\n") << QStringLiteral("  What is it?");
        QTest::newRow("empty text empties the question") << QString() << QString();
    }
    void theQuestionComesFromTheClipboard()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, question);
        QGuiApplication::clipboard()->setText(clipboard);
        Fixture fixture(*this);
        QAView& view = fixture.open();
        QTRY_COMPARE(view.inputText(), question);
    }

    void theClipboardsQuestionIsReplacedByTypingOrSentAsItIs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("typed over") << QStringLiteral("Name three birds") << QStringLiteral("Name three birds");
        QTest::newRow("sent as it is") << QString() << QStringLiteral("My clipboard");
    }
    void theClipboardsQuestionIsReplacedByTypingOrSentAsItIs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QGuiApplication::clipboard()->setText(QStringLiteral("My clipboard"));
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        QTRY_COMPARE(view.inputText(), QStringLiteral("My clipboard"));
        QTest::keyClicks(view.questionEditor()->editor(), typed);
        QCOMPARE(view.inputText(), sent);
        view.sendButton()->click();
        QTRY_COMPARE(m_server.requestsTo(openAIChat).size(), 1);
        const QJsonObject body = m_server.requestsTo(openAIChat).first().jsonBody();
        QCOMPARE(body.value(QStringLiteral("messages")).toArray().first().toObject().value(QStringLiteral("content")),
                 sent);
    }

    void aClipboardWithoutTextLeavesTheQuestion()
    {
        Fixture fixture(*this);
        QAView& view = fixture.open();
        view.questionEditor()->setText(QStringLiteral("kept"));
        auto* image = new QMimeData;
        image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        QGuiApplication::clipboard()->setMimeData(image);
        view.pasteFromClipboard();
        QCOMPARE(view.inputText(), QStringLiteral("kept"));
    }

    void useAndCopyTakeTheMarkdown()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        fixture.settings.setPlaySounds(false);
        QAView& view = fixture.open();
        const QString markdown = QStringLiteral("# Title\n\n- **bold** item\n");
        m_server.setChatPieces({markdown});
        view.questionEditor()->setText(QStringLiteral("Make a list"));
        view.sendButton()->click();
        QTRY_COMPARE(view.answerView()->answer(), markdown);
        QVERIFY(!view.answerView()->markdownView()->toPlainText().contains(QLatin1Char('#')));

        view.answerView()->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), markdown);
        // The button says that it copied, for a while.
        QCOMPARE(view.answerView()->copyButton()->text(), QStringLiteral("Copied"));
        QTRY_COMPARE(view.answerView()->copyButton()->text(), QStringLiteral("Copy"));

        view.answerView()->useButton()->click();
        QCOMPARE(view.inputText(), markdown);
        QVERIFY(!view.answerView()->isVisible());
        QVERIFY(view.placeholder()->isVisible());
        QCOMPARE(view.query().message(), std::nullopt);
    }

    // Under the pointer "Use" and "Copy" keep their white label on a darker face, as the screen shows them.
    void theAnswerButtonsReadUnderThePointer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Use") << QStringLiteral("useButton");
        QTest::newRow("Copy") << QStringLiteral("copyButton");
    }
    void theAnswerButtonsReadUnderThePointer()
    {
        QFETCH(QString, button);
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        m_server.setChatPieces({QStringLiteral("An answer.")});
        view.questionEditor()->setText(QStringLiteral("A question"));
        view.sendButton()->click();
        QTRY_VERIFY(view.answerView()->isVisible());
        auto* target = view.answerView()->findChild<QToolButton*>(button);
        QVERIFY(target);
        QTest::mouseMove(target, target->rect().center());
        QTRY_VERIFY(target->underMouse());

        const QRect area(target->mapTo(&view, QPoint(0, 0)), target->size());
        const QImage shot = view.grab(area).toImage();
        // The face inside the button's right padding, and the lightest pixel of the label.
        const QColor face = shot.pixelColor(shot.width() - 3, shot.height() / 2);
        QColor label = face;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixelColor(x, y).lightness() > label.lightness()) {
                    label = shot.pixelColor(x, y);
                }
            }
        }
        QVERIFY2(quillwork::contrastRatio(label, face) >= quillwork::minimumTextContrast,
                 qPrintable(QStringLiteral("%1 on %2").arg(label.name(), face.name())));
    }

    // The header's boxes show their choices whole in the window's least size, also when the Ollama models arrive
    // after the window is shown and are longer than its "Loading...".
    void theHeaderBoxesShowTheirChoicesWhole()
    {
        const QString longName = QStringLiteral("a-rather-long-model-name-from-the-library:latest");
        m_server.setOllamaModels({longName});
        Fixture fixture(*this);
        fixture.settings.setOllamaEnabled(true);
        fixture.settings.setOllamaURL(m_server.baseUrl().toString());
        fixture.settings.setOllamaModel(longName);
        fixture.settings.setModel(Model::ollama);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setSizeConstraint(QLayout::SetMinimumSize);
        auto* view = new QAView(fixture.settings, fixture.chat, fixture.analytics, fixture.clipboard, [&fixture] {
            return fetchOllamaModels(fixture.network, fixture.settings.ollamaURL());
        });
        layout->addWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* ollamaBox = view->ollamaPicker()->findChild<QComboBox*>();
        QTRY_COMPARE(ollamaBox->currentText(), longName);
        for (QComboBox* box : view->findChildren<QComboBox*>()) {
            QTRY_VERIFY2(box->width() >= box->sizeHint().width(), qPrintable(QStringLiteral("%1: %2 of %3")
                                                                                 .arg(box->currentText())
                                                                                 .arg(box->width())
                                                                                 .arg(box->sizeHint().width())));
        }
    }

    void theOllamaPickerShowsOnlyForOllama()
    {
        Fixture fixture(*this);
        useOpenAI(fixture.settings);
        QAView& view = fixture.open();
        QVERIFY(!view.ollamaPicker()->isVisible());
        fixture.settings.setModel(Model::ollama);
        QVERIFY(view.ollamaPicker()->isVisible());
        fixture.settings.setModel(Model::gpt4);
        QVERIFY(!view.ollamaPicker()->isVisible());
    }

    void eachViewSendsItsScreenEvent()
    {
        Fixture fixture(*this);
        AnalyticsClient analytics(m_server.baseUrl(), QStringLiteral("key"), fixture.network, 20ms);
        QAView first(fixture.settings, fixture.chat, analytics, fixture.clipboard,
                     [] { return QtFuture::makeReadyFuture(std::optional<QStringList>()); });
        QAView second(fixture.settings, fixture.chat, analytics, fixture.clipboard,
                      [] { return QtFuture::makeReadyFuture(std::optional<QStringList>()); });
        const auto screens = [this] {
            QStringList names;
            for (const auto& request : m_server.requestsTo("/v1/batch")) {
                for (const QJsonValue& event : request.jsonBody().value(QStringLiteral("batch")).toArray()) {
                    if (event[QStringLiteral("type")].toString() == QStringLiteral("screen")) {
                        names.append(event[QStringLiteral("name")].toString());
                    }
                }
            }
            return names;
        };
        QTRY_COMPARE(screens(), (QStringList{QStringLiteral("QA"), QStringLiteral("QA")}));
    }
};

QTEST_MAIN(tst_QAView)
#include "tst_qa_view.moc"
