// The two screen-capture roads end to end on the test desktop: a window with large text on the screen, the real
// X11 capture, Tesseract and the memory file; "Capture screen..." chosen in the tray's menu, and Super+Alt+S
// pressed on the X server with OpenAI's vision model faked at the edge.
#include "MenuProgram.h"

#include "menu/MenuScreenCapture.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillwork;
using namespace quillwork::testing;
using vectorvault::SimilarityIndex;

namespace {

const QString screenText = QStringLiteral("QUILLWORK READS THE SCREEN");
const QString description = QStringLiteral("A white window that reads QUILLWORK READS THE SCREEN.");

} // namespace

class ScreenCaptureTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void captureScreenMemorizesTheScreensText();
    void theShortcutMemorizesTheVisionModelsDescription();
    void theShortcutWithoutAnOpenAITokenOpensTheSettings();

private:
    QList<SimilarityIndex::IndexItem> memoryFile() const;
    void showKnownText();

    RecordingNotificationCenter m_center;
    std::unique_ptr<XcbGlobalShortcutBackend> m_grabs;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QLabel> m_window;
    std::unique_ptr<MenuProgram> m_program;
    QStringList m_log;
};

void ScreenCaptureTest::initTestCase()
{
    QVERIFY(startBackend());
    vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
}

void ScreenCaptureTest::init()
{
    m_log.clear();
    m_center.shown.clear();
    beginBackendTest();
    AppSettings().setOpenAIToken(QStringLiteral("sk-test"));
    m_data = std::make_unique<QTemporaryDir>();
    m_grabs = std::make_unique<XcbGlobalShortcutBackend>();
    m_program = std::make_unique<MenuProgram>(m_server, m_center, *m_grabs, m_data->path());
    // The screen holds a window of ours with known text, and it has the focus.
    showKnownText();
}

void ScreenCaptureTest::cleanup()
{
    m_program.reset();
    m_grabs.reset();
    m_window.reset();
    endBackendTest();
}

void ScreenCaptureTest::showKnownText()
{
    m_window = std::make_unique<QLabel>(screenText);
    m_window->setAlignment(Qt::AlignCenter);
    m_window->setStyleSheet(QStringLiteral("background: white; color: black;"));
    QFont font = m_window->font();
    font.setPixelSize(64);
    font.setBold(true);
    m_window->setFont(font);
    m_window->setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(0, 120, 0, -120));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QList<SimilarityIndex::IndexItem> ScreenCaptureTest::memoryFile() const
{
    return vectorvault::BinaryStore().read(m_data->filePath(QStringLiteral("Quillwork.dat")));
}

void ScreenCaptureTest::captureScreenMemorizesTheScreensText()
{
    QSignalSpy finished(&m_program->menu.screenCapture(), &MenuScreenCapture::finished);
    // The item appears once the memory is loaded.
    QVERIFY(m_program->openTrayMenu());
    QTRY_VERIFY_WITH_TIMEOUT(
        MenuProgram::findAction(m_program->trayMenu(), QStringLiteral("Capture screen..."))->isVisible(), 60000);
    m_program->trayMenu().hide();
    QVERIFY(m_program->choose({QStringLiteral("Capture screen...")}));
    // Tesseract reads the whole screen: on a busy machine that alone has taken a minute and a half.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 240000);

    QCOMPARE(m_center.shown.size(), 1);
    QCOMPARE(m_center.shown.first().message, QStringLiteral("Screenshot text memorized."));
    const QList<SimilarityIndex::IndexItem> items = memoryFile();
    QCOMPARE(items.size(), 1);
    QVERIFY2(items.first().text.contains(screenText), qPrintable(items.first().text));
    QCOMPARE(items.first().metadata.value(QStringLiteral("source")), QStringLiteral("image"));
    QCOMPARE(items.first().metadata.value(QStringLiteral("url")), QString());
    QVERIFY(!m_program->program.app().isBusy());
    // Nothing left the machine.
    QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
}

void ScreenCaptureTest::theShortcutMemorizesTheVisionModelsDescription()
{
    m_server.setChatPieces({description});
    QSignalSpy finished(&m_program->screenshotAction, &ScreenshotAction::finished);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->memory.memory().similarityIndex(), 60000);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+alt+s")});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);

    const QList<RecordedRequest> requests = m_server.requestsTo("/v1/chat/completions");
    QCOMPARE(requests.size(), 1);
    const QJsonObject body = requests.first().jsonBody();
    QCOMPARE(body.value(QStringLiteral("model")).toString(), ScreenshotAction::visionChatModel);
    QCOMPARE(body.value(QStringLiteral("max_tokens")).toInt(), 300);
    QVERIFY(!body.contains(QStringLiteral("stream")));
    const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first()[QStringLiteral("role")].toString(), QStringLiteral("user"));
    const QJsonArray parts = messages.first()[QStringLiteral("content")].toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(0).toObject(), (QJsonObject{{"type", "text"}, {"text", ScreenshotAction::instruction}}));
    const QJsonObject image = parts.at(1).toObject();
    QCOMPARE(image.value(QStringLiteral("type")).toString(), QStringLiteral("image_url"));
    QCOMPARE(image[QStringLiteral("image_url")][QStringLiteral("detail")].toString(), QStringLiteral("high"));
    const QString url = image[QStringLiteral("image_url")][QStringLiteral("url")].toString();
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    QVERIFY(url.startsWith(prefix));
    const QImage sent = QImage::fromData(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), "JPEG");
    QVERIFY(!sent.isNull());
    QCOMPARE(sent.width(), 512);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(sent.height(), qRound(512.0 * screen.height() / screen.width()));

    const QList<SimilarityIndex::IndexItem> items = memoryFile();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().text, description);
    QCOMPARE(items.first().metadata.value(QStringLiteral("source")), QStringLiteral("image"));
    QVERIFY(m_center.shown.isEmpty());
    // The flag is cleared once the action has returned to the event loop.
    QTRY_VERIFY(!m_program->shortcutBusy.isLoading());
}

void ScreenCaptureTest::theShortcutWithoutAnOpenAITokenOpensTheSettings()
{
    m_program->settings.setOpenAIToken(QString());
    m_program->settings.setOllamaEnabled(true); // chat works, the vision model does not
    QSignalSpy finished(&m_program->screenshotAction, &ScreenshotAction::finished);
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+alt+s")});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->program.windows().window(QStringLiteral("settings-window")), 30000);
    QCOMPARE(m_log.count(QStringLiteral("=> No keys found, show settings window.")), 1);
    QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
    QCOMPARE(m_center.shown.size(), 1);
    QVERIFY(m_center.shown.first().message.contains(QStringLiteral("OpenAI API token")));
}

QTEST_MAIN(ScreenCaptureTest)
#include "tst_screen_capture.moc"
