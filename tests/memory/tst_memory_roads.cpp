// The memorize and recall roads end to end: the memory as the program wires it (its windows, memory controller,
// on-device or remote embeddings, memory file and chat service) on the test desktop, with OpenAI and the
// notification service faked at the edge.
#include "app/AppSettings.h"
#include "memory/ChunkRecord.h"
#include "memory/ui/MemorizeView.h"
#include "memory/ui/MemoryFeature.h"
#include "memory/ui/RecallView.h"
#include "services/chat/ChatService.h"
#include "services/platform/linux/FreedesktopNotificationCenter.h"
#include "services/platform/linux/X11ClipboardTextReader.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/FakeBackendServer.h"
#include "tests/support/FakeNotificationDaemon.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/stores/BinaryStore.h"
#include "widgets/CustomTextEditor.h"
#include "widgets/InfoView.h"
#include "widgets/NoChatModelNotice.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace quillwork;
using namespace std::chrono_literals;
using quillwork::testing::FakeBackendServer;
using quillwork::testing::FakeNotificationDaemon;
using vectorvault::SimilarityIndex;

namespace {

const QString note = QStringLiteral("The spare key of the blue shed hangs behind the kitchen door.");

} // namespace

class tst_MemoryRoads final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    // The memory as the program wires it, with the service addresses of the fake back-end; each window is built
    // from its content factory when first opened, as the window registry does.
    struct Program {
        Program(tst_MemoryRoads& test)
            : endpoints(test.backendEndpoints(30s))
            , chat(test.m_network, settings, endpoints)
            , clipboard(X11ClipboardTextReader::open())
            , memory(settings, test.m_network, chat, *test.m_center, *clipboard, endpoints, test.m_data->path())
        {
            memory.loadAtLaunch();
        }

        template <typename View> View* open(const QString& id)
        {
            std::unique_ptr<QWidget>& window = windows[id];
            if (!window) {
                window = std::make_unique<QWidget>();
                auto* layout = new QVBoxLayout(window.get());
                layout->addWidget(id == QLatin1String("content-window") ? memory.memorizeView()()
                                                                        : memory.recallView()());
            }
            window->show();
            window->raise();
            window->activateWindow();
            return window->findChild<View*>();
        }

        ServiceEndpoints endpoints;
        AppSettings settings;
        ChatService chat;
        std::unique_ptr<X11ClipboardTextReader> clipboard;
        MemoryFeature memory;
        std::map<QString, std::unique_ptr<QWidget>> windows;
    };

    void memorize(Program& program, const QString& text, const QString& url = {})
    {
        auto* view = program.open<MemorizeView>(QStringLiteral("content-window"));
        QVERIFY(view);
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        view->findChild<CustomTextEditor*>()->setText(text);
        view->findChild<QLineEdit*>(QStringLiteral("urlField"))->setText(url);
        QSignalSpy finished(&view->session(), &MemorizeSession::saveFinished);
        QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("rememberButton")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        m_lastError = view->session().errorMessage();
        m_lastSuccess = view->session().successMessage();
    }

    RecallView* recall(Program& program, const QString& question)
    {
        auto* view = program.open<RecallView>(QStringLiteral("search-window"));
        if (!view) {
            return nullptr;
        }
        view->searchField()->setText(question);
        QTest::keyClick(view->searchField(), Qt::Key_Return);
        return view;
    }

    QList<SimilarityIndex::IndexItem> memoryFile() const
    {
        return vectorvault::BinaryStore().read(m_data->filePath(QStringLiteral("Quillwork.dat")));
    }

    void useOpenAI(AppSettings& settings)
    {
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        settings.setModel(Model::gpt35Turbo);
    }

    QNetworkAccessManager m_network;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<FakeNotificationDaemon> m_daemon;
    std::unique_ptr<FreedesktopNotificationCenter> m_center;
    std::optional<QString> m_lastError;
    std::optional<QString> m_lastSuccess;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }

    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        // The windows stay open after a save, so the test can read what they show.
        AppSettings().setSubmitAndClose(false);
        m_data = std::make_unique<QTemporaryDir>();
        m_daemon = std::make_unique<FakeNotificationDaemon>();
        QVERIFY(m_daemon->registerOn(QDBusConnection::sessionBus()));
        m_center = std::make_unique<FreedesktopNotificationCenter>();
        m_lastError.reset();
        m_lastSuccess.reset();
    }
    void cleanup()
    {
        m_center.reset();
        m_daemon.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    // The default on-device model and no API key at all: memorize and the search behind recall work.
    void memorizeTextAndPageOnTheDevice()
    {
        m_server.setPage("/story", "<html><body><nav>Menu</nav><article>The shed was painted blue in May."
                                   "</article></body></html>");
        Program program(*this);
        const QString address = m_server.url(QStringLiteral("/story")).toString();
        memorize(program, note, address);
        QCOMPARE(m_lastError, std::nullopt);
        QCOMPARE(m_lastSuccess, std::optional<QString>(QStringLiteral("Your text has been remembered.")));

        const QList<SimilarityIndex::IndexItem> items = memoryFile();
        QCOMPARE(items.size(), 1);
        const SimilarityIndex::IndexItem& item = items.first();
        QCOMPARE(item.text, note + QStringLiteral("\nREFERENCE URL: ") + address +
                                QStringLiteral("\nURL CONTENT:\nThe shed was painted blue in May."));
        QVERIFY(QRegularExpression(QStringLiteral("^chunk_[0-9a-f]{64}$")).match(item.id).hasMatch());
        QCOMPARE(item.id, chunkId(item.text));
        QCOMPARE(item.embedding.size(), 512);
        QCOMPARE(item.metadata.value(QStringLiteral("url")), address);
        QCOMPARE(item.metadata.value(QStringLiteral("source")), QStringLiteral("user"));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(item.metadata.value(QStringLiteral("created")))
                    .hasMatch());
        QCOMPARE(item.metadata.value(QStringLiteral("model")), QStringLiteral("native"));
        QCOMPARE(item.metadata.value(QStringLiteral("provider")), QStringLiteral("NativeEmbeddings"));

        QTRY_COMPARE(m_daemon->notifications().size(), 1);
        QCOMPARE(m_daemon->notifications().first().summary, QStringLiteral("Quillwork memorizes"));
        QCOMPARE(m_daemon->notifications().first().body, QStringLiteral("Your text has been remembered."));

        // The same text again adds nothing.
        memorize(program, note, address);
        QCOMPARE(memoryFile().size(), 1);

        // The search behind recall finds it without any chat back-end.
        RecallView* view = recall(program, QStringLiteral("Where is the key of the shed?"));
        QVERIFY(view);
        QTRY_VERIFY(view->results().has_value());
        QCOMPARE(view->results()->size(), 1);
        QCOMPARE(view->results()->first().text, item.text);
        QTRY_VERIFY(!view->isLoading());
        QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
        // No chat model is set up: instead of an answer that never comes, the window says so and offers the
        // settings.
        QVERIFY(view->showsNoChatModel());
        QTRY_VERIFY(view->findChild<NoChatModelNotice*>() && view->findChild<NoChatModelNotice*>()->isVisible());

        // Blanks alone store nothing, and the window says so.
        memorize(program, QStringLiteral(" \t \n "));
        QCOMPARE(m_lastError,
                 std::optional<QString>(QStringLiteral("There is nothing to remember: the text is only blank space.")));
        QCOMPARE(memoryFile().size(), 1);
    }

    void embeddingFailureStoresNothing()
    {
        AppSettings settings;
        settings.setEmbeddingModel(EmbeddingsModel::openAISmall);
        settings.setOpenAIToken(QStringLiteral("sk-test"));
        m_server.failWith("/v1/embeddings", 500);
        Program program(*this);
        memorize(program, note);
        QVERIFY(m_lastError);
        QCOMPARE(m_lastSuccess, std::nullopt);
        QVERIFY(m_daemon->notifications().isEmpty());
        QVERIFY(program.memory.memory().similarityIndex()->indexItems().isEmpty());
    }

    void recallStreamsTheAnswerFromTheMemory()
    {
        Program program(*this);
        useOpenAI(program.settings);
        memorize(program, note);
        memorize(program, QStringLiteral("Bananas are rich in potassium and grow in tropical places."));
        m_server.setChatPieces(
            {QStringLiteral("Behind "), QStringLiteral("the **kitchen** "), QStringLiteral("door.")});

        const QString question = QStringLiteral("Where is the spare key of the shed?");
        RecallView* view = recall(program, question);
        QVERIFY(view);
        QTRY_COMPARE(view->answer(), std::optional<QString>(QStringLiteral("Behind the **kitchen** door.")));
        QCOMPARE(m_server.requestsTo("/v1/chat/completions").size(), 1);
        const QJsonObject body = m_server.requestsTo("/v1/chat/completions").first().jsonBody();
        QVERIFY(body.value(QStringLiteral("stream")).toBool());

        const auto hits = program.memory.memory().similarityIndex()->query(question, 10);
        QTRY_VERIFY(hits.isFinished());
        const QString expected = SimilarityIndex::answerPrompt(question, hits.result()) + QStringLiteral("\n# Answer");
        const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().toObject().value(QStringLiteral("content")).toString(), expected);
        QVERIFY(expected.endsWith(QStringLiteral("FINAL ANSWER:\n# Answer")));

        int above = 0;
        for (const auto& hit : hits.result()) {
            above += hit.score > 0.01F ? 1 : 0;
        }
        QCOMPARE(view->results()->size(), above);
        QVERIFY(!view->showsResults());
        view->setShowResults(true);
        QCOMPARE(view->findChildren<QWidget*>(QStringLiteral("resultView")).size(), above);
    }

    // An empty memory is no error: the window says what to do first.
    void emptyMemoryAsksNoModel()
    {
        Program program(*this);
        useOpenAI(program.settings);
        QTRY_VERIFY(program.memory.memory().similarityIndex());
        RecallView* view = recall(program, QStringLiteral("Anything?"));
        QVERIFY(view);
        QTRY_COMPARE(view->searchNotice(),
                     std::optional<QString>(QStringLiteral("Your memory is empty: memorize something first.")));
        QCOMPARE(view->errorMessage(), std::nullopt);
        QVERIFY(!view->isLoading());
        auto* notice = view->findChild<InfoView*>(QStringLiteral("searchNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        // A line of text in a box of a line's height, not in a large tinted area.
        QVERIFY2(notice->height() <= notice->heightForWidth(notice->width()),
                 qPrintable(QString::number(notice->height())));
        QCOMPARE(notice->level(), InfoLevels::info);
        QCoreApplication::processEvents();
        QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
    }

    void aNewSearchStopsTheLastOne()
    {
        Program program(*this);
        useOpenAI(program.settings);
        memorize(program, note);
        m_server.setChatPieces({QStringLiteral("first "), QStringLiteral("answer "), QStringLiteral("slowly")});
        m_server.setBehaviour("/v1/chat/completions", {0, {}, false, 1500});
        RecallView* view = recall(program, QStringLiteral("Where is the key?"));
        QVERIFY(view);
        QTRY_COMPARE(view->answer(), std::optional<QString>(QStringLiteral("first ")));
        QSignalSpy closed(&m_server, &FakeBackendServer::connectionClosed);
        m_server.setChatPieces({QStringLiteral("second")});
        m_server.clearBehaviours();
        view->searchField()->setText(QStringLiteral("Which shed?"));
        QTest::keyClick(view->searchField(), Qt::Key_Return);
        QTRY_COMPARE(view->answer(), std::optional<QString>(QStringLiteral("second")));
        QVERIFY(!closed.isEmpty());
        // The first answer's connection is gone, so none of its pieces can come; what came is delivered.
        QTRY_COMPARE(m_server.openConnectionCount(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(view->answer(), std::optional<QString>(QStringLiteral("second")));
    }

    void stopEndsTheSearch()
    {
        Program program(*this);
        useOpenAI(program.settings);
        memorize(program, note);
        m_server.stall("/v1/chat/completions");
        RecallView* view = recall(program, QStringLiteral("Where is the key?"));
        QVERIFY(view);
        QTRY_COMPARE(m_server.requestsTo("/v1/chat/completions").size(), 1);
        QVERIFY(view->isLoading());
        view->stopQuery();
        QVERIFY(!view->isLoading());
        QCOMPARE(view->errorMessage(), std::nullopt);
    }

    // An unreadable memory file is kept beside the new one, and both memory windows say so.
    void unreadableMemoryFileIsReported()
    {
        QFile damaged(m_data->filePath(QStringLiteral("Quillwork.dat")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a memory file");
        damaged.close();
        Program program(*this);
        QTRY_VERIFY(program.memory.memory().similarityIndex());
        QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("Quillwork.dat.unreadable-*")}).size(), 1);
        auto* memorizeView = program.open<MemorizeView>(QStringLiteral("content-window"));
        QVERIFY(memorizeView->findChild<InfoView*>(QStringLiteral("memoryNotice")));
        auto* recallView = program.open<RecallView>(QStringLiteral("search-window"));
        QVERIFY(recallView->findChild<InfoView*>(QStringLiteral("memoryNotice")));
        memorize(program, note);
        QCOMPARE(memoryFile().size(), 1);
    }

    void memorySurvivesARestart()
    {
        {
            Program first(*this);
            memorize(first, note);
        }
        Program second(*this);
        QTRY_VERIFY(second.memory.memory().similarityIndex());
        RecallView* view = recall(second, QStringLiteral("Where does the spare key hang?"));
        QVERIFY(view);
        QTRY_VERIFY(view->results().has_value());
        QCOMPARE(view->results()->first().text, note);
    }
};

QTEST_MAIN(tst_MemoryRoads)
#include "tst_memory_roads.moc"
