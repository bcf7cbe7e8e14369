// An application that holds the clipboard and never answers for it, on the test desktop: each road that reads the
// clipboard (a tray-menu prompt, the memorize window, the Q&A window) says that it could not be read, and the
// program's windows keep answering while it waits.
#include "MenuProgram.h"
#include "memory/ui/MemorizeView.h"
#include "menu/ClipboardTransforms.h"
#include "qa/ui/QAView.h"
#include "services/platform/ClipboardText.h"
#include "services/platform/NullGlobalShortcutBackend.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "tests/support/TargetProgram.h"
#include "vectorvault/VectorvaultLog.h"
#include "widgets/InfoView.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace quillwork;
using namespace quillwork::testing;

namespace {

enum class Road { menuPrompt, memorize, question };

} // namespace

Q_DECLARE_METATYPE(Road)

class SilentClipboardOwnerTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        vectorvault::setLogSink([](const QString&) {});
    }
    void init()
    {
        beginBackendTest();
        AppSettings().setOpenAIToken(QStringLiteral("sk-test"));
        m_data = std::make_unique<QTemporaryDir>();
        m_program = std::make_unique<MenuProgram>(m_server, m_center, m_noGrabs, m_data->path());
    }
    void cleanup()
    {
        m_program.reset();
        m_center.shown.clear();
        endBackendTest();
    }

    void eachRoadSaysTheClipboardCouldNotBeRead_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("a tray-menu prompt") << Road::menuPrompt;
        QTest::newRow("the memorize window") << Road::memorize;
        QTest::newRow("the Q&A window") << Road::question;
    }
    void eachRoadSaysTheClipboardCouldNotBeRead()
    {
        QFETCH(Road, road);
        TargetProgram owner(TargetProgram::silentSelectionOwner(), {QStringLiteral("--clipboard")});
        QVERIFY(owner.waitUntilReady());
        const QString said = *ClipboardText::failed(ClipboardText::Problem::notAnswering).readFailure();
        // Counts how often the program's own event loop runs while the read waits for the owner.
        bool waiting = false;
        int ticksWhileWaiting = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ticksWhileWaiting += waiting ? 1 : 0; });
        ticker.start(20);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        switch (road) {
        case Road::menuPrompt: {
            QSignalSpy finished(&m_program->menu.transforms(), &ClipboardTransforms::finished);
            waiting = true;
            QVERIFY(m_program->choose({"Translate text", "Translate to English"}));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
            waiting = false;
            QCOMPARE(m_center.shown.size(), 1);
            QCOMPARE(m_center.shown.first().message, QStringLiteral("An error occurred. Please try again. \n") + said);
            QVERIFY(!m_program->program.app().isBusy());
            break;
        }
        case Road::memorize: {
            layout->addWidget(m_program->memory.memorizeView()());
            auto* view = window.findChild<MemorizeView*>();
            QVERIFY(view);
            waiting = true;
            window.show();
            QTRY_COMPARE_WITH_TIMEOUT(view->session().errorMessage(), std::optional<QString>(said), 15000);
            waiting = false;
            QVERIFY(view->session().text().isEmpty());
            break;
        }
        case Road::question: {
            AppSettings& settings = m_program->settings;
            auto* view =
                new QAView(settings, m_program->chat, m_program->analytics, m_program->platform.clipboardText(),
                           [] { return QtFuture::makeReadyFuture(std::optional<QStringList>()); });
            layout->addWidget(view);
            waiting = true;
            window.show();
            QTRY_COMPARE_WITH_TIMEOUT(view->errorText()->text(), said, 15000);
            waiting = false;
            QVERIFY(view->errorText()->isVisible());
            QVERIFY(view->inputText().isEmpty());
            break;
        }
        }
        QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
        // The windows kept answering meanwhile: the wait was never on this thread.
        QVERIFY2(ticksWhileWaiting >= 3, qPrintable(QString::number(ticksWhileWaiting)));
    }

private:
    NullGlobalShortcutBackend m_noGrabs;
    RecordingNotificationCenter m_center;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<MenuProgram> m_program;
};

QTEST_MAIN(SilentClipboardOwnerTest)
#include "tst_silent_clipboard_owner.moc"
