#include "WordCountEmbeddings.h"
#include "tests/support/FakeBackendServer.h"

#include "app/AppSettings.h"
#include "memory/SimilarityIndexController.h"
#include "memory/ui/MemorizeView.h"
#include "services/UserNotificationSender.h"
#include "services/platform/QtClipboardTextReader.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "tests/support/TemporarySettings.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "widgets/CustomTextEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using namespace quillwork;

Q_DECLARE_METATYPE(quillwork::testing::FakePage)

class tst_MemorizeView final : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        explicit Fixture(const QString& memoryFolder)
            : memory(QString::fromLatin1(memoryStoreName),
                     MemoryModel{embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                     memoryFolder)
            , notifications(center)
        {
            auto* layout = new QVBoxLayout(&window);
            view = new MemorizeView(settings, memory, network, notifications, clipboard, true);
            layout->addWidget(view);
        }

        QStringList storedTexts()
        {
            QStringList texts;
            if (memory.similarityIndex()) {
                for (const auto& item : memory.similarityIndex()->indexItems()) {
                    texts.append(item.text);
                }
            }
            return texts;
        }
        void type(const QString& text, const QString& url)
        {
            view->findChild<CustomTextEditor*>()->setText(text);
            view->findChild<QLineEdit*>(QStringLiteral("urlField"))->setText(url);
        }
        // What the fields show.
        QString text() const { return view->findChild<CustomTextEditor*>()->text(); }
        QString url() const { return view->findChild<QLineEdit*>(QStringLiteral("urlField"))->text(); }
        MemorizeSession& session() const { return view->session(); }
        void submit()
        {
            QSignalSpy finished(&view->session(), &MemorizeSession::saveFinished);
            QVERIFY(view->findChild<QPushButton*>(QStringLiteral("rememberButton"))->isEnabled());
            QTest::keyClick(view->findChild<QLineEdit*>(QStringLiteral("urlField")), Qt::Key_Return,
                            Qt::ControlModifier);
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        }

        AppSettings settings;
        QNetworkAccessManager network;
        std::shared_ptr<WordCountEmbeddings> embeddings = std::make_shared<WordCountEmbeddings>();
        SimilarityIndexController memory;
        testing::RecordingNotificationCenter center;
        UserNotificationSender notifications;
        QtClipboardTextReader clipboard;
        QWidget window;
        MemorizeView* view = nullptr;
    };

    std::unique_ptr<testing::TemporarySettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;

private Q_SLOTS:
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        m_settings = std::make_unique<testing::TemporarySettings>();
        m_folder = std::make_unique<QTemporaryDir>();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup()
    {
        vectorvault::setLogSink({});
        m_settings.reset();
    }

    void clipboardFillsTheRightField_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        QTest::newRow("one-line address") << "https://example.com/a\n"
                                          << "https://example.com/a"
                                          << "typed";
        QTest::newRow("two lines starting with http") << "http://a.example\nmore"
                                                      << ""
                                                      << "http://a.example\nmore";
        QTest::newRow("plain words replace the text") << "plain words"
                                                      << ""
                                                      << "plain words";
        QTest::newRow("capitals are no address") << "HTTP://EXAMPLE.COM"
                                                 << ""
                                                 << "HTTP://EXAMPLE.COM";
    }
    void clipboardFillsTheRightField()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, url);
        QFETCH(QString, text);
        Fixture fixture(m_folder->path());
        fixture.type(QStringLiteral("typed"), QString());
        QGuiApplication::clipboard()->setText(clipboard);
        fixture.window.show();
        QTRY_COMPARE(fixture.url(), url);
        QTRY_COMPARE(fixture.text(), text);
    }

    void theClipboardsTextIsReplacedByTypingOrStoredAsItIs_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("typed over") << QStringLiteral("Dear Sir") << QStringLiteral("Dear Sir");
        QTest::newRow("stored as it is") << QString() << QStringLiteral("charged 85 euros.");
    }
    void theClipboardsTextIsReplacedByTypingOrStoredAsItIs()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QGuiApplication::clipboard()->setText(QStringLiteral("charged 85 euros."));
        Fixture fixture(m_folder->path());
        fixture.window.show();
        QTRY_COMPARE(fixture.text(), QStringLiteral("charged 85 euros."));
        QTest::keyClicks(fixture.view->findChild<CustomTextEditor*>()->editor(), typed);
        QCOMPARE(fixture.text(), stored);
        fixture.submit();
        QCOMPARE(fixture.storedTexts(), QStringList{stored});
    }

    void memorizesTextAndPageThenCloses()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/story", {200, "text/html", "<nav>menu</nav><article><p>The article</p> text.</article>"});
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(true);
        fixture.window.show();
        const QString address = server.url(QStringLiteral("/story")).toString();
        fixture.type(QStringLiteral("My note   \n"), QStringLiteral("  ") + address);
        fixture.submit();

        QCOMPARE(fixture.storedTexts(), QStringList{QStringLiteral("My note\nREFERENCE URL: ") + address +
                                                    QStringLiteral("\nURL CONTENT:\nThe article text.")});
        const auto metadata = fixture.memory.similarityIndex()->indexItems().first().metadata;
        QCOMPARE(metadata.value(QStringLiteral("url")), address);
        QCOMPARE(metadata.value(QStringLiteral("source")), QStringLiteral("user"));
        QCOMPARE(fixture.center.shown.size(), 1);
        QCOMPARE(fixture.center.shown.first().title, QStringLiteral("Quillwork memorizes"));
        QCOMPARE(fixture.center.shown.first().message, QStringLiteral("Your text has been remembered."));
        QVERIFY(fixture.center.shown.first().playsSound);
        QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("Quillwork.dat"))));
        QCOMPARE(fixture.text(), QString());
        QCOMPARE(fixture.url(), QString());
        QVERIFY(!fixture.window.isVisible());
    }

    // Closing the window while a long text is stored stops nothing and reaches nothing of the window: the text (and
    // the page still being fetched) is stored and saved, and a notification tells how it ended, a failure included,
    // since no window shows it.
    void closingTheWindowWhileStoringGoesOnToTheEnd_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<bool>("withPage");
        QTest::newRow("remembered") << false << false;
        QTest::newRow("not saved") << true << false;
        QTest::newRow("with a page") << false << true;
    }
    void closingTheWindowWhileStoringGoesOnToTheEnd()
    {
        QFETCH(bool, diskFull);
        QFETCH(bool, withPage);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/story",
                       {200, "text/html", "<article><p>The page fetched after the window closed.</p></article>"});
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        Fixture fixture(disk.folder());
        if (diskFull)
            QVERIFY(disk.fill(0));
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        (new QVBoxLayout(window))->addWidget(fixture.view);
        window->show();
        QStringList sentences;
        for (int i = 0; i < 300; ++i)
            sentences << QStringLiteral("Sentence %1 of a long text tells of item %1.").arg(i);
        fixture.type(sentences.join(QLatin1Char(' ')),
                     withPage ? server.url(QStringLiteral("/story")).toString() : QString());
        QTest::keyClick(fixture.view->findChild<QLineEdit*>(QStringLiteral("urlField")), Qt::Key_Return,
                        Qt::ControlModifier);
        QVERIFY(fixture.session().isSaving());
        // A page still being fetched is a memorize under way already: a quit waits for it.
        QCOMPARE(fixture.memory.memorizesUnderWay(), 1);
        QVERIFY(fixture.view->findChild<QLabel*>(QStringLiteral("storingGoesOnNote"))->isVisibleTo(window));

        const QPointer<QWidget> closed = window;
        window->close();
        QTRY_VERIFY(!closed);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.center.shown.size(), 1, 60000);
        QTRY_COMPARE(fixture.memory.memorizesUnderWay(), 0);
        const UserNotificationRequest notification = fixture.center.shown.first();
        QCOMPARE(notification.title, QStringLiteral("Quillwork memorizes"));
        const QStringList stored = fixture.storedTexts();
        if (diskFull) {
            QVERIFY2(notification.message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))),
                     qPrintable(notification.message));
            QCOMPARE(stored, QStringList());
        } else {
            QCOMPARE(notification.message, QStringLiteral("Your text has been remembered."));
            QVERIFY(stored.size() > 1);
            QCOMPARE(stored.last().contains(QStringLiteral("The page fetched after the window closed.")), withPage);
            SimilarityIndexController restarted(
                QString::fromLatin1(memoryStoreName),
                MemoryModel{fixture.embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                disk.folder());
            QTRY_VERIFY(restarted.index().isFinished());
            QCOMPARE(restarted.similarityIndex()->indexItems().size(), stored.size());
        }
    }

    // An address alone, in its field or typed in the text box where the cursor starts, stores the page.
    void addressAloneStoresThePage_data()
    {
        QTest::addColumn<bool>("inTheTextBox");
        QTest::newRow("in its field") << false;
        QTest::newRow("alone in the text box") << true;
    }
    void addressAloneStoresThePage()
    {
        QFETCH(bool, inTheTextBox);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/p", {200, "text/html", "<div class='content'>Only the page.</div>"});
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(false);
        fixture.window.show();
        const QString address = server.url(QStringLiteral("/p")).toString();
        if (inTheTextBox) {
            fixture.type(QStringLiteral("  ") + address + QStringLiteral("\n"), QString());
        } else {
            fixture.type(QString(), address);
        }
        fixture.submit();
        QCOMPARE(fixture.storedTexts(), QStringList{QStringLiteral("REFERENCE URL: ") + address +
                                                    QStringLiteral("\nURL CONTENT:\nOnly the page.")});
        QVERIFY(fixture.window.isVisible());
        QCOMPARE(fixture.session().successMessage(),
                 std::optional<QString>(QStringLiteral("Your text has been remembered.")));
        // Closing the window clears the success message at once.
        fixture.window.hide();
        QCOMPARE(fixture.session().successMessage(), std::nullopt);
    }

    // A server on this machine typed without a scheme is asked over http, and the memory keeps that address.
    void aLocalAddressWithoutSchemeIsFetchedOverHttp_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1");
        QTest::newRow("localhost") << QStringLiteral("localhost");
    }
    void aLocalAddressWithoutSchemeIsFetchedOverHttp()
    {
        QFETCH(QString, host);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/notes.html", {200, "text/html", "<p>Local notes.</p>"});
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(false);
        fixture.window.show();
        const QString typed = QStringLiteral("%1:%2/notes.html").arg(host).arg(server.port());
        fixture.type(QString(), typed);
        fixture.submit();
        QCOMPARE(fixture.session().errorMessage(), std::nullopt);
        QCOMPARE(fixture.storedTexts(), QStringList{QStringLiteral("REFERENCE URL: http://") + typed +
                                                    QStringLiteral("\nURL CONTENT:\nLocal notes.")});
    }

    // https to a server that speaks plain http fails at the TLS handshake: the window says that https failed and
    // that http may work, in its own words.
    void httpsToAPlainHttpServerSaysHttpMayWork()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/p", {200, "text/html", "<p>Plain.</p>"});
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(true);
        fixture.window.show();
        fixture.type(QString(), QStringLiteral("https://127.0.0.1:%1/p").arg(server.port()));
        fixture.submit();
        QCOMPARE(fixture.session().errorMessage(),
                 std::optional<QString>(QStringLiteral(
                     "The page could not be fetched: the secure (https) connection to the server failed. If the "
                     "server serves only plain http, give its address with http:// in front.")));
        QVERIFY(fixture.storedTexts().isEmpty());
        QVERIFY(fixture.window.isVisible());
    }

    // Blanks alone store nothing; the window says so and stays open with the text, even when it closes after a save.
    void blanksAloneStoreNothingAndSaySo()
    {
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(true);
        fixture.window.show();
        fixture.type(QStringLiteral("   \n "), QString());
        fixture.submit();
        QCOMPARE(fixture.storedTexts(), QStringList());
        QCOMPARE(fixture.session().successMessage(), std::nullopt);
        QCOMPARE(fixture.session().errorMessage(),
                 std::optional<QString>(QStringLiteral("There is nothing to remember: the text is only blank space.")));
        QCOMPARE(fixture.center.shown.size(), 0);
        QVERIFY(fixture.window.isVisible());
        QCOMPARE(fixture.text(), QStringLiteral("   \n "));
    }

    void failedEmbeddingIsAnErrorAndKeepsTheText()
    {
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(true);
        fixture.embeddings->setFailing(true);
        fixture.window.show();
        fixture.type(QStringLiteral("Remember this."), QString());
        fixture.submit();
        QVERIFY(fixture.session().errorMessage());
        QCOMPARE(fixture.session().successMessage(), std::nullopt);
        QCOMPARE(fixture.center.shown.size(), 0);
        QCOMPARE(fixture.text(), QStringLiteral("Remember this."));
        QVERIFY(fixture.window.isVisible());
        QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("Quillwork.dat"))));
    }

    // On a full disk the window says that the save failed, in the store's words, and keeps the text; the memory keeps
    // only what its file holds, so nothing of the text is recalled as if it were remembered.
    void saveOntoAFullDiskKeepsTheTextAndTheMemoryEqualToItsFile()
    {
        QTemporaryDir mountPoint;
        const FullFileSystem disk(mountPoint.path(), 64);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(QStringLiteral("No small file system to fill: ") + disk.unavailable()));
        Fixture fixture(disk.folder());
        fixture.settings.setSubmitAndClose(false);
        fixture.window.show();
        fixture.type(QStringLiteral("A note kept on file."), QString());
        fixture.submit();
        QVERIFY(fixture.session().successMessage());
        QVERIFY(disk.fill(0));

        const QString refused = QStringLiteral("A note the full disk refuses.\n\nIts second paragraph.");
        fixture.type(refused, QString());
        fixture.submit();
        const std::optional<QString> error = fixture.session().errorMessage();
        QVERIFY(error);
        QVERIFY2(error->startsWith(QStringLiteral("Unresolved error ")), qPrintable(*error));
        QVERIFY2(error->contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(*error));
        QVERIFY(!error->contains(QStringLiteral("remembered")));
        QVERIFY(fixture.view->findChild<QWidget*>(QStringLiteral("errorBox")));
        QCOMPARE(fixture.session().successMessage(), std::nullopt);
        QCOMPARE(fixture.text(), refused);

        SimilarityIndexController restarted(
            QString::fromLatin1(memoryStoreName),
            MemoryModel{fixture.embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            disk.folder());
        QFuture<SimilarityIndexController::IndexPointer> loaded = restarted.index();
        QTRY_VERIFY_WITH_TIMEOUT(loaded.isFinished(), 30000);
        QCOMPARE(fixture.memory.similarityIndex()->indexItems(), loaded.result()->indexItems());
        QCOMPARE(fixture.storedTexts(), QStringList(QStringLiteral("A note kept on file.")));
    }

    void failedSaveKeepsTheTextAndTheWindow()
    {
        Fixture fixture(m_folder->filePath(QStringLiteral("no/such/folder")));
        fixture.settings.setSubmitAndClose(true);
        fixture.window.show();
        fixture.type(QStringLiteral("Remember this."), QStringLiteral("not an address"));
        fixture.submit();
        QVERIFY(fixture.session().errorMessage());
        QVERIFY(fixture.session().errorMessage()->startsWith(QStringLiteral("Unresolved error ")));
        QCOMPARE(fixture.center.shown.size(), 0);
        QCOMPARE(fixture.text(), QStringLiteral("Remember this."));
        QCOMPARE(fixture.url(), QStringLiteral("not an address"));
        QVERIFY(fixture.window.isVisible());
    }

    // A page that gives nothing is an error shown in the window, the fields stay, and nothing is stored: neither
    // the typed text without its page nor success.
    void pageThatCannotBeFetchedIsAnErrorAndKeepsTheFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quillwork::testing::FakePage>("page");
        QTest::addColumn<QString>("reason");
        const quillwork::testing::FakePage missing{404, "text/html", "<p>gone</p>"};
        QTest::newRow("address alone, not found") << QString() << missing << QStringLiteral("HTTP 404");
        QTest::newRow("text and address, not found")
            << QStringLiteral("My note.") << missing << QStringLiteral("HTTP 404");
        QTest::newRow("unknown character set")
            << QStringLiteral("My note.") << quillwork::testing::FakePage{200, "text/html; charset=x-unheard-of", "a"}
            << QStringLiteral("x-unheard-of");
        QTest::newRow("too deep to read")
            << QStringLiteral("My note.")
            << quillwork::testing::FakePage{200, "text/html", QByteArray("<div>").repeated(40'000)}
            << QStringLiteral("levels deep");
    }
    void pageThatCannotBeFetchedIsAnErrorAndKeepsTheFields()
    {
        QFETCH(QString, text);
        QFETCH(quillwork::testing::FakePage, page);
        QFETCH(QString, reason);
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/p", page);
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(true);
        fixture.window.show();
        const QString address = server.url(QStringLiteral("/p")).toString();
        fixture.type(text, address);
        fixture.submit();
        QVERIFY(fixture.session().errorMessage());
        QVERIFY2(fixture.session().errorMessage()->contains(reason), qPrintable(*fixture.session().errorMessage()));
        QCOMPARE(fixture.session().successMessage(), std::nullopt);
        QCOMPARE(fixture.storedTexts(), QStringList());
        QCOMPARE(fixture.center.shown.size(), 0);
        QCOMPARE(fixture.text(), text);
        QCOMPARE(fixture.url(), address);
        QVERIFY(fixture.window.isVisible());
    }

    // Text typed while a save runs would be cleared with the saved text: the fields take no typing meanwhile.
    void fieldsAreReadOnlyWhileSaving()
    {
        quillwork::testing::FakeBackendServer server;
        QVERIFY(server.listen());
        server.setPage("/slow", quillwork::testing::FakePage{200, "text/plain", "Slow page.", {}, 30});
        Fixture fixture(m_folder->path());
        fixture.settings.setSubmitAndClose(false);
        fixture.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        const QString address = server.url(QStringLiteral("/slow")).toString();
        fixture.type(QStringLiteral("Saved note."), address);
        QSignalSpy finished(&fixture.session(), &MemorizeSession::saveFinished);
        fixture.session().saveAndMaybeClose();
        QVERIFY(fixture.session().isSaving());
        auto* editor = fixture.view->findChild<CustomTextEditor*>()->editor();
        auto* urlField = fixture.view->findChild<QLineEdit*>(QStringLiteral("urlField"));
        QVERIFY(editor->isReadOnly());
        QVERIFY(urlField->isReadOnly());
        QTest::keyClicks(editor, QStringLiteral(" typed meanwhile"));
        QTest::keyClicks(urlField, QStringLiteral("/more"));
        QCOMPARE(fixture.text(), QStringLiteral("Saved note."));
        QCOMPARE(fixture.url(), address);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QVERIFY(fixture.session().successMessage());
        QVERIFY(!editor->isReadOnly());
        QVERIFY(!urlField->isReadOnly());
    }
};

QTEST_MAIN(tst_MemorizeView)
#include "tst_memorize_view.moc"
