// The Q&A window on the test desktop, through the real program (window registry, tray, chat service) with the
// chat back-end faked: the question comes from the clipboard, Return sends it in the last prompt chosen, and the
// answer streams in; a failure, a question that overtakes a slow answer, the stop button, "Use" and "Copy"; the
// model picker shares the program's one settings object with the recall window's.
#include "app/AppSettings.h"
#include "app/BusyFlag.h"
#include "app/ui/QuillworkProgram.h"
#include "memory/ui/MemoryFeature.h"
#include "qa/ui/QAAnswerView.h"
#include "qa/ui/QAFeature.h"
#include "qa/ui/QAView.h"
#include "services/AnalyticsClient.h"
#include "services/chat/ChatService.h"
#include "services/platform/NullNotificationCenter.h"
#include "services/platform/QtClipboardTextReader.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/StandInViews.h"
#include "vectorvault/VectorvaultLog.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/InfoView.h"
#include "widgets/MarkdownView.h"
#include "widgets/PickerView.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::RouteBehaviour;

namespace {

const QByteArray openAIChat = "/v1/chat/completions";

void screenshot(const QString& name)
{
    if (!qEnvironmentVariableIsEmpty("QUILLWORK_SCREENSHOT_DIR")) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("QUILLWORK_SCREENSHOT_DIR") +
                                                             QLatin1Char('/') + name);
    }
}

// A key pressed on the desktop's keyboard, into whatever window has the focus.
void pressKey(const QString& key)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}), 0);
}

} // namespace

class tst_QAWindowSession final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    QStringList sentQueries() const
    {
        QStringList queries;
        for (const auto& request : m_server.requestsTo(openAIChat)) {
            const QJsonArray messages = request.jsonBody().value(QStringLiteral("messages")).toArray();
            queries.append(messages.first().toObject().value(QStringLiteral("content")).toString());
        }
        return queries;
    }

    // The choice of the chat model in the window, once the window is shown.
    QComboBox* modelChoice(const QString& windowId)
    {
        m_program->windows().openWindow(windowId);
        QWidget* window = m_program->windows().window(windowId);
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            return nullptr;
        }
        for (PickerView* picker : window->findChildren<PickerView*>()) {
            if (picker->title() == QStringLiteral("AI model:")) {
                return picker->comboBox();
            }
        }
        return nullptr;
    }

    QNetworkAccessManager m_network;
    NullNotificationCenter m_center;
    std::unique_ptr<AnalyticsClient> m_analytics;
    std::unique_ptr<AppSettings> m_settings;
    BusyFlag m_shortcutBusy;
    std::unique_ptr<ChatService> m_chat;
    QTemporaryDir m_memoryFolder;
    QtClipboardTextReader m_clipboard;
    std::unique_ptr<MemoryFeature> m_memory;
    std::unique_ptr<QAFeature> m_qa;
    std::unique_ptr<QuillworkProgram> m_program;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        m_analytics = std::make_unique<AnalyticsClient>(QUrl(), QString(), m_network);
        // The program's object graph as the composition root builds it, with the fake back-end's address and a
        // short silence before a stalled answer counts as failed.
        m_settings = std::make_unique<AppSettings>();
        const ServiceEndpoints endpoints = backendEndpoints(3s);
        m_chat = std::make_unique<ChatService>(m_network, *m_settings, endpoints);
        m_memory = std::make_unique<MemoryFeature>(*m_settings, m_network, *m_chat, m_center, m_clipboard, endpoints,
                                                   m_memoryFolder.path());
        SceneViews views = testing::standInViews();
        views.recall = m_memory->recallView();
        m_qa = std::make_unique<QAFeature>(*m_settings, *m_chat, *m_analytics, m_clipboard, m_network);
        views.qa = m_qa->qaView();
        m_program = std::make_unique<QuillworkProgram>(
            *m_settings, m_shortcutBusy, *m_analytics, m_center, [](const auto&) {}, views);
        m_program->start();
    }
    void cleanup()
    {
        m_program.reset();
        m_qa.reset();
        m_memory.reset();
        m_chat.reset();
        m_settings.reset();
        m_analytics.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    void aQuestionFromTheClipboardIsAnsweredAsItStreams()
    {
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        settings.setModel(Model::gpt35Turbo);
        settings.setPlaySounds(false);
        settings.setLastUsedPrompt(QStringLiteral("in one short sentence"));
        settings.setLastUsedPromptName(QStringLiteral("Documents \u276F Short"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Explain <<PROMPT>>: why is the sky blue?\n"));

        m_program->windows().openWindow(QStringLiteral("qa-window"));
        QWidget* window = m_program->windows().window(QStringLiteral("qa-window"));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* view = window->findChild<QAView*>();
        QVERIFY(view);
        QCOMPARE(view->inputText(), QStringLiteral("Explain <<PROMPT>>: why is the sky blue?"));
        QCOMPARE(view->promptName(), QStringLiteral("Documents \u276F Short"));
        QTRY_COMPARE(QApplication::focusWidget(), view->questionEditor()->editor());
        screenshot(QStringLiteral("qa-window-question.png"));

        // Three pieces, shown one after the other.
        m_server.setChatPieces({QStringLiteral("Sunlight is **scattered** "), QStringLiteral("by the air, "),
                                QStringLiteral("and blue light the most.")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::slowPieces(150));
        QStringList shown;
        connect(&view->query(), &QAQuery::changed, this, [&] {
            const QString answer = view->query().message().value_or(QString());
            if (!answer.isEmpty() && (shown.isEmpty() || shown.last() != answer)) {
                shown.append(answer);
            }
        });
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE(sentQueries(), QStringList{QStringLiteral("Explain in one short sentence: why is the sky blue?")});
        QVERIFY(m_server.requestsTo(openAIChat).first().jsonBody().value(QStringLiteral("stream")).toBool());
        QTRY_COMPARE(view->answerView()->answer(),
                     QStringLiteral("Sunlight is **scattered** by the air, and blue light the most."));
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("Sunlight is **scattered** "),
                              QStringLiteral("Sunlight is **scattered** by the air, "),
                              QStringLiteral("Sunlight is **scattered** by the air, and blue light the most.")}));
        QCOMPARE(view->answerView()->markdownView()->toPlainText().trimmed(),
                 QStringLiteral("Sunlight is scattered by the air, and blue light the most."));
        QTRY_VERIFY(!view->stopButton()->isVisible());
        QCOMPARE(settings.qaRecent(), QStringList{QStringLiteral("Explain <<PROMPT>>: why is the sky blue?")});
        screenshot(QStringLiteral("qa-window-answer.png"));

        // "Copy" puts the Markdown source on the desktop's clipboard; "Use" makes it the question.
        view->answerView()->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Sunlight is **scattered** by the air, and blue light the most."));
        view->answerView()->useButton()->click();
        QCOMPARE(view->inputText(), QStringLiteral("Sunlight is **scattered** by the air, and blue light the most."));
        QVERIFY(!view->answerView()->isVisible());
        QVERIFY(view->placeholder()->isVisible());
    }

    void aFailedStreamKeepsItsPiecesAboveTheError()
    {
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Tell me a story"));
        m_program->windows().openWindow(QStringLiteral("qa-window"));
        QWidget* window = m_program->windows().window(QStringLiteral("qa-window"));
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* view = window->findChild<QAView*>();
        QTRY_COMPARE(QApplication::focusWidget(), view->questionEditor()->editor());

        m_server.setChatPieces({QStringLiteral("Once upon "), QStringLiteral("a time"), QStringLiteral(" never")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::stallingAfter(3));
        pressKey(QStringLiteral("Return"));
        QTRY_VERIFY_WITH_TIMEOUT(view->errorText()->isVisible(), 10000);
        QCOMPARE(view->errorText()->text(),
                 std::optional<QString>(QStringLiteral("OpenAI: The server did not answer in time. Check your "
                                                       "internet connection, or try again later.")));
        QVERIFY(view->answerView()->isVisible());
        QCOMPARE(view->answerView()->answer(), QStringLiteral("Once upon a time"));
        QVERIFY(!view->stopButton()->isVisible());
        screenshot(QStringLiteral("qa-window-error.png"));
    }

    void aSecondQuestionShowsOnlyItsOwnAnswer()
    {
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        QGuiApplication::clipboard()->setText(QStringLiteral("First question"));
        m_program->windows().openWindow(QStringLiteral("qa-window"));
        QWidget* window = m_program->windows().window(QStringLiteral("qa-window"));
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* view = window->findChild<QAView*>();
        QTRY_COMPARE(QApplication::focusWidget(), view->questionEditor()->editor());

        m_server.setChatPieces({QStringLiteral("slow "), QStringLiteral("first "), QStringLiteral("answer")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::slowPieces(1000));
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE(view->answerView()->answer(), QStringLiteral("slow "));
        QVERIFY(view->stopButton()->isVisible());
        screenshot(QStringLiteral("qa-window-streaming.png"));

        m_server.clearBehaviours();
        m_server.setChatPieces({QStringLiteral("the second answer")});
        pressKey(QStringLiteral("ctrl+a"));
        QCOMPARE(
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("Second question")}),
            0);
        QTRY_COMPARE(view->inputText(), QStringLiteral("Second question"));
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE(view->answerView()->answer(), QStringLiteral("the second answer"));
        // The first answer's connection is gone, and nothing of it arrived.
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
        QTRY_VERIFY(!view->stopButton()->isVisible());
        QCOMPARE(view->answerView()->answer(), QStringLiteral("the second answer"));
        QVERIFY(!view->errorText()->isVisible());
        QCOMPARE(settings.qaRecent(),
                 (QStringList{QStringLiteral("First question"), QStringLiteral("Second question")}));
    }

    void theStopButtonKeepsWhatArrived()
    {
        AppSettings settings;
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        QGuiApplication::clipboard()->setText(QStringLiteral("A long answer, please"));
        m_program->windows().openWindow(QStringLiteral("qa-window"));
        QWidget* window = m_program->windows().window(QStringLiteral("qa-window"));
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* view = window->findChild<QAView*>();
        QTRY_COMPARE(QApplication::focusWidget(), view->questionEditor()->editor());

        m_server.setChatPieces({QStringLiteral("The start"), QStringLiteral(" and more")});
        m_server.setBehaviour(openAIChat, RouteBehaviour::stallingAfter(2));
        pressKey(QStringLiteral("Return"));
        QTRY_COMPARE(view->answerView()->answer(), QStringLiteral("The start"));
        QTRY_VERIFY(view->stopButton()->isVisible());
        QTest::mouseClick(view->stopButton(), Qt::LeftButton);
        QVERIFY(!view->stopButton()->isVisible());
        QCOMPARE(view->answerView()->answer(), QStringLiteral("The start"));
        QVERIFY(!view->errorText()->isVisible());
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
    }

    // One settings object for the whole program: a model chosen in either window shows in the other at once.
    void theRecallWindowsModelPickerFollowsTheQAWindows()
    {
        m_settings->setOpenAIToken(QStringLiteral("sk-test"));
        QComboBox* qa = modelChoice(QStringLiteral("qa-window"));
        QComboBox* recall = modelChoice(QStringLiteral("search-window"));
        QVERIFY(qa && recall);
        QCOMPARE(qa->currentText(), info(Model::gpt35Turbo).name);
        QCOMPARE(recall->currentText(), info(Model::gpt35Turbo).name);

        QTest::keyClick(qa, Qt::Key_Up);
        QVERIFY(m_settings->model() != Model::gpt35Turbo);
        QCOMPARE(qa->currentText(), info(m_settings->model()).name);
        QCOMPARE(recall->currentText(), qa->currentText());

        QTest::keyClick(recall, Qt::Key_Down);
        QCOMPARE(m_settings->model(), Model::gpt35Turbo);
        QCOMPARE(qa->currentText(), info(Model::gpt35Turbo).name);
    }
};

QTEST_MAIN(tst_QAWindowSession)
#include "tst_qa_window_session.moc"
