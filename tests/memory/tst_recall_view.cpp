#include "WordCountEmbeddings.h"

#include "app/AppSettings.h"
#include "app/WindowOpener.h"
#include "memory/SimilarityIndexController.h"
#include "memory/ui/RecallView.h"
#include "services/chat/ChatService.h"
#include "tests/support/BackendTestCase.h"
#include "vectorvault/VectorvaultLog.h"
#include "widgets/NoChatModelNotice.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillwork;
using namespace std::chrono_literals;
using vectorvault::SimilarityIndex;

namespace {

class RecordingOpener final : public WindowOpener {
public:
    void openWindow(const QString& id) override { opened.append(id); }
    QStringList opened;
};

} // namespace

class tst_RecallView final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    struct Fixture {
        explicit Fixture(tst_RecallView& test)
            : chat(network, settings, test.backendEndpoints(30s))
            , memory(QString::fromLatin1(memoryStoreName),
                     MemoryModel{std::make_shared<WordCountEmbeddings>(), QStringLiteral("NativeEmbeddings"),
                                 QStringLiteral("native")},
                     test.m_folder.path())
            , view(settings, memory, chat)
        {
            settings.setOpenAIToken(QStringLiteral("sk-test"));
        }
        void remember(const QString& text)
        {
            QFuture<AddResult> added = memory.add(text, QString(), QStringLiteral("user"));
            QTRY_VERIFY(added.isFinished());
        }
        void ask(const QString& question)
        {
            view.searchField()->setText(question);
            QTest::keyClick(view.searchField(), Qt::Key_Return);
        }

        AppSettings settings;
        QNetworkAccessManager network;
        ChatService chat;
        SimilarityIndexController memory;
        RecallView view;
    };

    QTemporaryDir m_folder;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        endBackendTest();
    }

    void recallIsDisabledWithoutAQuestion()
    {
        Fixture fixture(*this);
        auto* recall = fixture.view.findChild<QPushButton*>(QStringLiteral("recallButton"));
        QVERIFY(!recall->isEnabled());
        QTest::keyClick(fixture.view.searchField(), Qt::Key_Return);
        QCOMPARE(fixture.view.errorMessage(), std::nullopt);
        fixture.view.searchField()->setText(QStringLiteral("?"));
        QVERIFY(recall->isEnabled());
    }

    // Before the memory is published there is nothing to search and no model is asked.
    void recallBeforeTheMemoryIsLoaded()
    {
        Fixture fixture(*this);
        fixture.ask(QStringLiteral("Anything there?"));
        QCOMPARE(fixture.view.errorMessage(), std::optional<QString>(QStringLiteral("No relevant sources found.")));
        QVERIFY(!fixture.view.isLoading());
        QCOMPARE(fixture.view.results(), std::nullopt);
        QCoreApplication::processEvents();
        QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
    }

    void piecesArriveInOrderAndSourcesCountOnlyCloseHits()
    {
        Fixture fixture(*this);
        fixture.remember(QStringLiteral("Red apples grow on the old tree."));
        fixture.remember(QStringLiteral("Zebras sleep standing."));
        fixture.remember(QStringLiteral("Quantum chromodynamics binds quarks."));
        m_server.setChatPieces({QStringLiteral("One"), QStringLiteral(", two"), QStringLiteral(", three.")});
        fixture.ask(QStringLiteral("Where do red apples grow?"));
        QTRY_COMPARE(fixture.view.answer(), std::optional<QString>(QStringLiteral("One, two, three.")));
        QVERIFY(fixture.view.results());
        // Word-count vectors of unrelated texts score 0: only the apple text is listed, all three are sent.
        QCOMPARE(fixture.view.results()->size(), 1);
        const QString prompt = m_server.requestsTo("/v1/chat/completions")
                                   .first()
                                   .jsonBody()
                                   .value(QStringLiteral("messages"))
                                   .toArray()
                                   .first()
                                   .toObject()
                                   .value(QStringLiteral("content"))
                                   .toString();
        QVERIFY(prompt.contains(QStringLiteral("Zebras sleep standing.")));
        QVERIFY(prompt.contains(QStringLiteral("QUESTION: Where do red apples grow?\n=========\n")));
        QVERIFY(prompt.endsWith(QStringLiteral("=========\nFINAL ANSWER:\n# Answer")));
        QCOMPARE(fixture.view.findChild<QPushButton*>(QStringLiteral("sourcesButton"))->text(),
                 QStringLiteral("Sources (1)"));
    }

    void chatErrorIsShown()
    {
        Fixture fixture(*this);
        fixture.remember(QStringLiteral("Red apples grow on the old tree."));
        m_server.failWith("/v1/chat/completions", 500);
        fixture.ask(QStringLiteral("Where do red apples grow?"));
        QTRY_VERIFY(fixture.view.errorMessage().has_value());
        QVERIFY(fixture.view.errorMessage()->startsWith(QStringLiteral("OpenAI had a problem of its own")));
        QVERIFY(!fixture.view.isLoading());
        // No answer box waits under the error for an answer that will not come.
        auto* errorBox = fixture.view.findChild<QWidget*>(QStringLiteral("errorBox"));
        QVERIFY(errorBox && errorBox->isVisibleTo(&fixture.view));
        QVERIFY(!fixture.view.findChild<QWidget*>(QStringLiteral("answerCard"))->isVisibleTo(&fixture.view));
    }

    // An answer that keeps streaming keeps the stop button, and the stop button ends it.
    void stopButtonStaysWhileTheAnswerStreams()
    {
        Fixture fixture(*this);
        fixture.view.show();
        fixture.remember(QStringLiteral("Red apples grow on the old tree."));
        QStringList pieces;
        for (int i = 0; i < 100; ++i) {
            pieces.append(QStringLiteral("piece %1. ").arg(i));
        }
        m_server.setChatPieces(pieces);
        testing::RouteBehaviour slow;
        slow.pieceDelayMs = 100;
        m_server.setBehaviour("/v1/chat/completions", slow);
        fixture.ask(QStringLiteral("Where do red apples grow?"));
        QTRY_VERIFY(fixture.view.answer().value_or(QString()).contains(QStringLiteral("piece 1.")));
        auto* stop = fixture.view.findChild<QToolButton*>(QStringLiteral("stopButton"));
        QVERIFY(stop->isVisible());
        stop->click();
        QVERIFY(!stop->isVisible());
        const std::optional<QString> stoppedAt = fixture.view.answer();
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
        QCOMPARE(fixture.view.answer(), stoppedAt);
        QVERIFY(!stoppedAt->contains(QStringLiteral("piece 99.")));
    }

    // No token and no Ollama server: the sources are listed, and instead of an answer that never comes the window
    // says what to set up and opens the settings on request.
    void withoutAChatModelTheWindowSaysWhatToSetUp()
    {
        RecordingOpener opener;
        WindowOpener::install(&opener);
        Fixture fixture(*this);
        fixture.settings.setOpenAIToken(QString());
        fixture.remember(QStringLiteral("Red apples grow on the old tree."));
        fixture.ask(QStringLiteral("Where do red apples grow?"));
        QTRY_VERIFY(fixture.view.showsNoChatModel());
        QVERIFY(!fixture.view.isLoading());
        QCOMPARE(fixture.view.results()->size(), 1);
        auto* notice = fixture.view.findChild<NoChatModelNotice*>();
        QVERIFY(notice);
        QVERIFY(!fixture.view.findChild<QWidget*>(QStringLiteral("answerCard"))->isVisibleTo(&fixture.view));
        QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());

        notice->openSettingsButton()->click();
        QTRY_COMPARE(opener.opened, QStringList{QStringLiteral("settings-window")});
        WindowOpener::install(nullptr);

        // A token set meanwhile: the next question gets its answer and the notice goes.
        fixture.settings.setOpenAIToken(QStringLiteral("sk-test"));
        m_server.setChatPieces({QStringLiteral("On the old tree.")});
        fixture.ask(QStringLiteral("Where do red apples grow?"));
        QTRY_COMPARE(fixture.view.answer(), std::optional<QString>(QStringLiteral("On the old tree.")));
        QVERIFY(!fixture.view.showsNoChatModel());
        QVERIFY(!fixture.view.findChild<NoChatModelNotice*>());
    }
};

QTEST_MAIN(tst_RecallView)
#include "tst_recall_view.moc"
