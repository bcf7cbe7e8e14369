// The two screen-capture roads end to end on the test desktop: a window of ours with known text over the screen,
// the real X11 capture, Tesseract and the memory file; "Capture screen..." chosen in the tray's menu, and
// Super+Alt+S pressed on the X server with OpenAI's vision model faked at the edge.
#include "MenuProgram.h"

#include "menu/MenuScreenCapture.h"
#include "services/platform/linux/XcbGlobalShortcutBackend.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillwork;
using namespace quillwork::testing;
using vectorvault::SimilarityIndex;

namespace {

// A page of plain text as an editor shows it, in small type on a full HD screen.
const QStringList pageLines{
    QStringLiteral("Otters swim under the stone bridge at dawn."),
    QStringLiteral("The baker opens his shop before the market bell."),
    QStringLiteral("Swallows return to the barn roof each April."),
    QStringLiteral("Fresh bread and honey wait on the kitchen table."),
};
constexpr int pageTextPixels = 14;
// A screen with figures and signs only, in type large enough that none is mistaken for a letter.
const QString sumWithoutWords = QStringLiteral("29 + 347 = 376 %");
constexpr int sumTextPixels = 64;
const QString description = QStringLiteral("A white page with four lines about otters, bakers and swallows.");

QStringList wordsOf(const QString& text)
{
    return text.toLower().split(QRegularExpression(QStringLiteral("[^a-z]+")), Qt::SkipEmptyParts);
}

} // namespace

class ScreenCaptureTest final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void captureScreenMemorizesTheScreensText();
    void captureScreenWithoutWordsMemorizesNothing();
    void theShortcutMemorizesTheVisionModelsDescription();
    void theShortcutWithoutAnOpenAITokenOpensTheSettings();

private:
    QString memoryFilePath() const;
    QList<SimilarityIndex::IndexItem> memoryFile() const;
    void showOnScreen(const QString& text, int pixelSize);
    void captureScreenFromTheMenu();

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
    showOnScreen(pageLines.join(QLatin1Char('\n')), pageTextPixels);
}

void ScreenCaptureTest::cleanup()
{
    m_program.reset();
    m_grabs.reset();
    m_window.reset();
    endBackendTest();
}

// A white window over the whole screen, tray host included, so that a capture holds nothing the test did not put
// there: black text at its top left, as an editor shows a page. The window has the focus.
void ScreenCaptureTest::showOnScreen(const QString& text, int pixelSize)
{
    m_window = std::make_unique<QLabel>(text);
    m_window->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_window->setContentsMargins(24, 60, 24, 24);
    m_window->setStyleSheet(QStringLiteral("background: white; color: black;"));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    m_window->setFont(font);
    m_window->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

QString ScreenCaptureTest::memoryFilePath() const
{
    return m_data->filePath(QStringLiteral("Quillwork.dat"));
}

QList<SimilarityIndex::IndexItem> ScreenCaptureTest::memoryFile() const
{
    return vectorvault::BinaryStore().read(memoryFilePath());
}

void ScreenCaptureTest::captureScreenFromTheMenu()
{
    QSignalSpy finished(&m_program->menu.screenCapture(), &MenuScreenCapture::finished);
    // The item shows once the memory is loaded.
    QTRY_VERIFY_WITH_TIMEOUT(m_program->memory.memory().similarityIndex(), 60000);
    // The page hides the tray icon: the menu opens where a click on it opens the menu.
    QMenu& menu = m_program->trayMenu();
    menu.popup(QGuiApplication::primaryScreen()->geometry().topRight());
    QAction* capture = MenuProgram::findAction(menu, QStringLiteral("Capture screen..."));
    QTRY_VERIFY(menu.isVisible() && capture->isVisible());
    MenuProgram::clickAt(menu.mapToGlobal(menu.actionGeometry(capture).center()));
    QTRY_VERIFY(!menu.isVisible());
    // Tesseract reads the whole screen in seconds, and gives up after two minutes.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 180000);
}

void ScreenCaptureTest::captureScreenMemorizesTheScreensText()
{
    captureScreenFromTheMenu();
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(m_center.shown.size(), 1);
    QCOMPARE(m_center.shown.first().message, QStringLiteral("Screenshot text memorized."));
    const QList<SimilarityIndex::IndexItem> items = memoryFile();
    QCOMPARE(items.size(), 1);
    // Most of the page's words come through: what the program controls is that the recogniser sees the screen's
    // pixels as they are; a word or two misread is the recogniser's.
    const QStringList read = wordsOf(items.first().text);
    QStringList shown = wordsOf(pageLines.join(QLatin1Char(' ')));
    shown.removeDuplicates();
    const qsizetype found =
        std::count_if(shown.begin(), shown.end(), [&read](const QString& word) { return read.contains(word); });
    QVERIFY2(
        found * 4 >= shown.size() * 3,
        qPrintable(QStringLiteral("%1 of %2 words read: %3").arg(found).arg(shown.size()).arg(items.first().text)));
    QCOMPARE(items.first().metadata.value(QStringLiteral("source")), QStringLiteral("image"));
    QCOMPARE(items.first().metadata.value(QStringLiteral("url")), QString());
    QVERIFY(!m_program->program.app().isBusy());
    // Nothing left the machine.
    QVERIFY(m_server.requestsTo("/v1/chat/completions").isEmpty());
}

void ScreenCaptureTest::captureScreenWithoutWordsMemorizesNothing()
{
    showOnScreen(sumWithoutWords, sumTextPixels);
    captureScreenFromTheMenu();
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(m_center.shown.size(), 1);
    QCOMPARE(m_center.shown.first().message,
             QStringLiteral("An error occurred. Please try again. \nNo text was recognised on the screen."));
    QVERIFY(m_program->memory.memory().similarityIndex()->indexItems().isEmpty());
    QVERIFY(!QFile::exists(memoryFilePath()));
    QVERIFY(!m_program->program.app().isBusy());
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
