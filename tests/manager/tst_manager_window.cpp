// The manager window end to end on the test desktop: the memory as the program wires it (controller, on-device
// embeddings, memory file), the window opened through the program's window registry, and the user's clicks and
// keys on the real widgets.
#include "app/AppSettings.h"
#include "dictation/ui/VoiceView.h"
#include "manager/ui/ManagerView.h"
#include "memory/MemoryListModel.h"
#include "memory/ui/ItemListView.h"
#include "memory/ui/ItemViewDelegate.h"
#include "memory/ui/MemorizeView.h"
#include "memory/ui/RecallView.h"
#include "services/text/Units.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/StandInViews.h"
#include "tests/support/WiredProgram.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/stores/BinaryStore.h"
#include "widgets/InfoView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

using namespace quillwork;
using namespace std::chrono_literals;
using vectorvault::SimilarityIndex;

namespace {

const QString cafe = QStringLiteral("We met at the café on the corner of Rue Lepic.");
const QString garden = QStringLiteral("The garden needs water every second evening in July.");
const QString meeting = QStringLiteral("The team meeting moves to Thursday at noon.");
const QString note = QStringLiteral("Buy stamps before the post office closes.");

} // namespace

class tst_ManagerWindow final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    // The program as the composition root wires it, with the fake back-end's addresses, the real contents of the
    // manager window and of the dictation window it shares a pane with, and the screen events recorded.
    struct Program : testing::WiredProgram {
        explicit Program(tst_ManagerWindow& test)
            : WiredProgram({.endpoints = test.backendEndpoints(30s),
                            .memoryFolder = test.m_data->path(),
                            .recordingsFolder = test.m_recordings.path(),
                            .screenEvent = test.screenEvent(),
                            .views = [](const SceneViews& real) {
                                SceneViews views = testing::standInViews();
                                views.voice = real.voice;
                                views.manager = real.manager;
                                return views;
                            }})
        {
            program.start();
        }
    };

    void store(const QStringList& texts)
    {
        SimilarityIndexController& controller = m_program->memory.memory();
        for (const QString& text : texts) {
            const QString url = text == cafe ? QStringLiteral("https://example.org/cafe") : QString();
            QFuture<AddResult> added = controller.add(text, url, QStringLiteral("user"));
            QTRY_VERIFY_WITH_TIMEOUT(added.isFinished(), 60000);
            QCOMPARE(added.result().stored, 1);
        }
        QFuture<void> saved = controller.save();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 30000);
    }

    ManagerView* openManager()
    {
        m_program->program.windows().openWindow(QStringLiteral("manager-window"));
        QWidget* window = m_program->program.windows().window(QStringLiteral("manager-window"));
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            return nullptr;
        }
        return window->findChild<ManagerView*>();
    }

    // The memory list once its cards are shown and answer the search.
    ItemListView* shownList(ManagerView* manager)
    {
        auto* list = qobject_cast<ItemListView*>(manager->paneContent());
        if (!list) {
            return nullptr;
        }
        [&] { QTRY_VERIFY_WITH_TIMEOUT(list->listView() || list->emptyText(), 30000); }();
        [&] { QTRY_VERIFY(list->model().isSettled()); }();
        return list;
    }

    // Types the text key by key, as a keyboard with these characters would.
    static void type(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &release);
        }
    }

    static QStringList shownTexts(const ItemListView& list)
    {
        QStringList texts;
        for (int row = 0; row < list.model().rowCount(); ++row) {
            texts.append(list.model().item(row).text);
        }
        return texts;
    }

    // Where the parts of a card lie in the list as it is shown.
    static ItemViewDelegate::Geometry cardParts(ItemListView& list, int row)
    {
        QListView* view = list.listView();
        const QModelIndex index = list.model().index(row);
        view->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.font = view->font();
        option.widget = view;
        return list.delegate().geometry(option, index);
    }

    static void clickCardPart(ItemListView& list, int row, QRect ItemViewDelegate::Geometry::*part)
    {
        const QRect target = cardParts(list, row).*part;
        QVERIFY(!target.isEmpty());
        QTest::mouseClick(list.listView()->viewport(), Qt::LeftButton, {}, target.center());
    }

    void clickSidebar(ManagerView& manager, const QString& title, Qt::KeyboardModifiers modifiers = {})
    {
        QListWidget* sidebar = manager.sidebar();
        const QList<QListWidgetItem*> found = sidebar->findItems(title, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, modifiers,
                          sidebar->visualItemRect(found.first()).center());
    }

    QList<SimilarityIndex::IndexItem> memoryFile() const
    {
        return vectorvault::BinaryStore().read(m_data->filePath(QStringLiteral("Quillwork.dat")));
    }

    std::function<void(const QString&)> screenEvent()
    {
        return [this](const QString& title) { m_screenEvents.append(title); };
    }

    QTemporaryDir m_recordings;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Program> m_program;
    QStringList m_screenEvents;
    QStringList m_log;

private Q_SLOTS:
    void initTestCase() { QVERIFY(startBackend()); }

    void init()
    {
        m_log.clear();
        vectorvault::setLogSink([this](const QString& line) { m_log.append(line); });
        beginBackendTest();
        m_data = std::make_unique<QTemporaryDir>();
        m_screenEvents.clear();
        m_program = std::make_unique<Program>(*this);
        m_program->memory.loadAtLaunch();
    }

    void cleanup()
    {
        m_program.reset();
        QFile::remove(m_data->path());
        m_data.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    void theManagerListsTheMemoryNewestFirst()
    {
        store({cafe, garden, meeting});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        QCOMPARE(manager->window()->windowTitle(), QStringLiteral("Manage your Quillwork"));
        QCOMPARE(manager->selection(), QSet<ManagerView::NavigationItem>({ManagerView::NavigationItem::items}));
        QCOMPARE(m_screenEvents, QStringList(QStringLiteral("Manager")));
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        QCOMPARE(shownTexts(*list), QStringList({meeting, garden, cafe}));

        auto* count = list->findChild<QLabel*>(QStringLiteral("chunkCount"));
        auto* size = list->findChild<QLabel*>(QStringLiteral("memorySize"));
        QTRY_VERIFY(count && size);
        QCOMPARE(count->text(), QStringLiteral("3 chunks"));
        const qint64 bytes = m_program->memory.memory().similarityIndex()->approximateByteSize();
        QCOMPARE(size->text(), Units(bytes).readableText());
        manager->window()->grab().save(QDir::temp().filePath(QStringLiteral("qw-manager-window.png")));
    }

    void typingFiltersTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("capitals without accent") << QStringLiteral("CAFE") << QStringList(cafe) << QString();
        QTest::newRow("accent on a plain letter") << QStringLiteral("gärden") << QStringList(garden) << QString();
        QTest::newRow("shared word") << QStringLiteral("the") << QStringList({meeting, garden, cafe}) << QString();
        QTest::newRow("no match") << QStringLiteral("zebra") << QStringList()
                                  << QStringLiteral("No memories with \"zebra\" found.");
    }
    void typingFiltersTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        QFETCH(QString, emptyText);
        store({cafe, garden, meeting});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        type(list->searchField(), typed);
        QTRY_VERIFY(list->model().isSettled());
        QCOMPARE(list->model().searchText(), typed);
        QCOMPARE(shownTexts(*list), shown);
        QCOMPARE(list->emptyText(), emptyText.isEmpty() ? std::nullopt : std::optional(emptyText));

        // Clearing the field shows every chunk again.
        list->searchField()->clear();
        QTRY_COMPARE(shownTexts(*list), QStringList({meeting, garden, cafe}));
        QCOMPARE(list->emptyText(), std::nullopt);
    }

    void deleteRemovesTheChunkFromTheMemoryFile()
    {
        store({cafe, garden, meeting});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        clickCardPart(*list, 1, &ItemViewDelegate::Geometry::deleteButton);
        QTRY_COMPARE(shownTexts(*list), QStringList({meeting, cafe}));
        QTRY_COMPARE(memoryFile().size(), 2);
        QCOMPARE(memoryFile().at(0).text, cafe);
        QCOMPARE(memoryFile().at(1).text, meeting);
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("chunkCount"))->text(), QStringLiteral("2 chunks"));
        QCOMPARE(list->errorMessage(), std::nullopt);
    }

    // A page's lines show as lines and a short card has no expand button; a long paragraph is cut and expands, from
    // the keyboard alone: Tab to the list, Space shows all, Ctrl+C copies, the menu key lists the card's buttons,
    // Delete deletes.
    void cardsKeepTheirLinesAndAreUsableByKeyboard()
    {
        const QString page = QStringLiteral("recipes.html\nURL CONTENT:\nCafé au lait with warm milk.");
        const QString paragraph =
            QStringLiteral("The river rose through the night and the bridge stayed closed until noon. ").repeated(12);
        store({page, paragraph});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        QVERIFY(QTest::qWaitForWindowActive(manager->window()));
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        QCOMPARE(shownTexts(*list), QStringList({paragraph, page}));
        QListView* view = list->listView();
        QTRY_VERIFY(view->visualRect(list->model().index(1)).isValid());

        const ItemViewDelegate::Geometry pageCard = cardParts(*list, 1);
        QCOMPARE(pageCard.shownLines, 3);
        QVERIFY(pageCard.expandButton.isEmpty());
        const ItemViewDelegate::Geometry paragraphCard = cardParts(*list, 0);
        QCOMPARE(paragraphCard.shownLines, ItemViewDelegate::collapsedLines);
        QVERIFY(!paragraphCard.expandButton.isEmpty());

        list->searchField()->setFocus();
        QTRY_VERIFY(list->searchField()->hasFocus());
        QTest::keyClick(list->searchField(), Qt::Key_Tab);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->currentIndex().row(), 0);
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(list->delegate().isExpanded(list->model().item(0).id));
        QVERIFY(cardParts(*list, 0).shownLines > ItemViewDelegate::collapsedLines);

        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), paragraph);

        QTest::keyClick(view, Qt::Key_Menu);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = view->findChild<QMenu*>(QStringLiteral("cardMenu"))) && menu->isVisible());
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                items.append(action->text());
            }
        }
        QCOMPARE(items, QStringList({QStringLiteral("Show less"), QStringLiteral("Copy"), QStringLiteral("Delete")}));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!view->findChild<QMenu*>(QStringLiteral("cardMenu")));

        QTest::keyClick(view, Qt::Key_Delete);
        QTRY_COMPARE(shownTexts(*list), QStringList(page));
        QTRY_COMPARE(memoryFile().size(), 1);
    }

    // The keys act on the card the user chose, by its chunk: a text memorized meanwhile rebuilds the list under it
    // with a new top card, and a chosen chunk deleted elsewhere leaves no card to act on. The user goes to another
    // window and back in between, which makes a list view pick its top card when it has no current one.
    void theKeysActOnTheChosenCardAfterTheListChanged_data()
    {
        QTest::addColumn<bool>("chosenDeletedElsewhere");
        QTest::newRow("a text memorized") << false;
        QTest::newRow("the chosen chunk deleted elsewhere") << true;
    }
    void theKeysActOnTheChosenCardAfterTheListChanged()
    {
        QFETCH(bool, chosenDeletedElsewhere);
        store({cafe, garden, meeting});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        QVERIFY(QTest::qWaitForWindowActive(manager->window()));
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        QListView* view = list->listView();
        QTRY_VERIFY(view->visualRect(list->model().index(1)).isValid());
        clickCardPart(*list, 1, &ItemViewDelegate::Geometry::text);
        const QString chosen = list->model().item(1).id;
        QCOMPARE(view->currentIndex().data(MemoryListModel::IdRole).toString(), chosen);

        SimilarityIndexController& controller = m_program->memory.memory();
        if (chosenDeletedElsewhere) {
            QFuture<void> deleted = controller.deleteChunk(chosen);
            QTRY_VERIFY_WITH_TIMEOUT(deleted.isFinished(), 30000);
            QTRY_COMPARE(shownTexts(*list), QStringList({meeting, cafe}));
        }
        list->searchField()->setFocus();
        QTRY_VERIFY(list->searchField()->hasFocus());
        QFuture<MemorizeOutcome> memorized = controller.memorize(note, QString(), QStringLiteral("user"));
        QTRY_VERIFY_WITH_TIMEOUT(memorized.isFinished(), 60000);
        QTRY_COMPARE(shownTexts(*list).value(0), note);
        QTest::keyClick(list->searchField(), Qt::Key_Tab);
        QTRY_VERIFY(view->hasFocus());

        if (chosenDeletedElsewhere) {
            QVERIFY(!view->currentIndex().isValid());
        } else {
            QCOMPARE(view->currentIndex().data(MemoryListModel::IdRole).toString(), chosen);
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
            QTRY_COMPARE(QGuiApplication::clipboard()->text(), garden);
        }
        // The index drops a chunk at once; the list follows once the memory file is saved.
        QTest::keyClick(view, Qt::Key_Delete);
        QStringList stored;
        for (const SimilarityIndex::IndexItem& item : controller.similarityIndex()->indexItems()) {
            stored.prepend(item.text);
        }
        QCOMPARE(stored, QStringList({note, meeting, cafe}));
        QTRY_COMPARE(shownTexts(*list), stored);
        QTRY_COMPARE(memoryFile().size(), 3);
    }

    void aDeleteWhoseSaveFailsSaysSoAndKeepsTheChunk()
    {
        store({cafe, garden});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        // The memory's folder becomes a file: the memory file cannot be written.
        QVERIFY(QDir(m_data->path()).removeRecursively());
        QFile blocker(m_data->path());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        clickCardPart(*list, 0, &ItemViewDelegate::Geometry::deleteButton);
        QTRY_VERIFY(list->errorMessage().has_value());
        QVERIFY2(list->errorMessage()->startsWith(QStringLiteral("The chunk could not be deleted")),
                 qPrintable(*list->errorMessage()));
        auto* box = list->findChild<InfoView*>(QStringLiteral("deleteError"));
        QVERIFY(box && box->isVisible());
        QTRY_COMPARE(shownTexts(*list).size(), 2);
        QVERIFY(shownTexts(*list).contains(garden));
        QVERIFY(std::any_of(m_log.cbegin(), m_log.cend(), [](const QString& line) {
            return line.startsWith(QStringLiteral("=> Error(SimilarityIndexController.deleteChunk)"));
        }));
    }

    void wipeAfterConfirmEmptiesTheMemory()
    {
        store({cafe, garden});
        ManagerView* manager = openManager();
        QVERIFY(manager);
        ItemListView* list = shownList(manager);
        QVERIFY(list);
        auto* wipe = list->findChild<QPushButton*>(QStringLiteral("wipeButton"));
        QTRY_VERIFY(wipe);
        QTest::mouseClick(wipe, Qt::LeftButton);
        QTRY_VERIFY(list->confirmation() && list->confirmation()->isVisible());
        QCOMPARE(list->confirmation()->windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(list->confirmation()->text(), QStringLiteral("Are you sure you want to wipe the memory?"));
        QVERIFY(list->confirmation()->informativeText().startsWith(QStringLiteral("All its 2 chunks (")));
        QVERIFY(list->confirmation()->informativeText().endsWith(QStringLiteral("This cannot be undone.")));

        // Return, as Cancel, keeps everything.
        QTest::keyClick(list->confirmation(), Qt::Key_Return);
        QTRY_VERIFY(!list->confirmation());
        QCOMPARE(shownTexts(*list).size(), 2);
        QTest::mouseClick(wipe, Qt::LeftButton);
        QTRY_VERIFY(list->confirmation() && list->confirmation()->isVisible());
        QTest::mouseClick(list->confirmation()->button(QMessageBox::Cancel), Qt::LeftButton);
        QTRY_VERIFY(!list->confirmation());
        QCOMPARE(shownTexts(*list).size(), 2);

        QTest::mouseClick(wipe, Qt::LeftButton);
        QTRY_VERIFY(list->confirmation() && list->confirmation()->isVisible());
        QTest::mouseClick(list->confirmation()->findChild<QPushButton*>(QStringLiteral("confirmWipeButton")),
                          Qt::LeftButton);
        QTRY_COMPARE(list->emptyText(), std::optional(QStringLiteral("No memories yet.")));
        QTRY_COMPARE(memoryFile().size(), 0);
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("chunkCount"))->text(), QStringLiteral("0 chunks"));
        QCOMPARE(list->findChild<QLabel*>(QStringLiteral("memorySize"))->text(), QStringLiteral("0 Bytes"));
    }

    void theSidebarSwitchesPanes_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screenEvent");
        QTest::addColumn<QString>("content");
        QTest::newRow("Memorize") << QStringLiteral("Memorize") << QStringLiteral("Add to your Quillwork")
                                  << QStringLiteral("Memorize") << QStringLiteral("quillwork::MemorizeView");
        QTest::newRow("Dictate") << QStringLiteral("Dictate") << QStringLiteral("Dictate to Quillwork")
                                 << QStringLiteral("Content") << QStringLiteral("quillwork::VoiceView");
        QTest::newRow("Recall") << QStringLiteral("Recall") << QStringLiteral("Query your Quillwork")
                                << QStringLiteral("Recall") << QStringLiteral("quillwork::RecallView");
    }
    void theSidebarSwitchesPanes()
    {
        QFETCH(QString, row);
        QFETCH(QString, title);
        QFETCH(QString, screenEvent);
        QFETCH(QString, content);
        ManagerView* manager = openManager();
        QVERIFY(manager);
        clickSidebar(*manager, row);
        QVERIFY(manager->paneContent());
        QCOMPARE(QString::fromLatin1(manager->paneContent()->metaObject()->className()), content);
        QVERIFY(manager->paneContent()->isVisible());
        QCOMPARE(manager->window()->windowTitle(), title);
        QStringList expected(QStringLiteral("Manager"));
        if (!screenEvent.isEmpty()) {
            expected.append(screenEvent);
        }
        QCOMPARE(m_screenEvents, expected);
        manager->window()->grab().save(QDir::temp().filePath(QStringLiteral("qw-manager-%1.png").arg(row)));

        // Back to Manage: the list again.
        clickSidebar(*manager, QStringLiteral("Manage"));
        QVERIFY(qobject_cast<ItemListView*>(manager->paneContent()));
        QCOMPARE(manager->window()->windowTitle(), QStringLiteral("Manage your Quillwork"));
    }

    void severalRowsOrNoneShowThePlaceholder()
    {
        ManagerView* manager = openManager();
        QVERIFY(manager);
        clickSidebar(*manager, QStringLiteral("Memorize"));
        QCOMPARE(manager->window()->windowTitle(), QStringLiteral("Add to your Quillwork"));
        clickSidebar(*manager, QStringLiteral("Recall"), Qt::ControlModifier);
        QCOMPARE(manager->selection().size(), 2);
        QCOMPARE(manager->shownPane(), std::nullopt);
        auto* placeholder = manager->findChild<QLabel*>(QStringLiteral("managerPlaceholder"));
        QVERIFY(placeholder && placeholder->isVisible());
        QCOMPARE(placeholder->text(), QStringLiteral("Quillwork"));
        QCOMPARE(manager->window()->windowTitle(), QStringLiteral("Manage your Quillwork"));

        manager->sidebar()->clearSelection();
        QCOMPARE(manager->shownPane(), std::nullopt);
        QVERIFY(manager->findChild<QLabel*>(QStringLiteral("managerPlaceholder")));
    }

    void theSidebarRowsAreNamedAndWhole()
    {
        ManagerView* manager = openManager();
        QVERIFY(manager);
        QListWidget* sidebar = manager->sidebar();
        QStringList titles;
        for (int row = 0; row < sidebar->count(); ++row) {
            QListWidgetItem* item = sidebar->item(row);
            titles.append(item->text());
            QVERIFY(sidebar->visualItemRect(item).width() >=
                    QFontMetrics(item->font()).horizontalAdvance(item->text()));
        }
        QCOMPARE(titles, QStringList({QStringLiteral("Manage"), QStringLiteral("Memorize"), QStringLiteral("Dictate"),
                                      QStringLiteral("Recall")}));
        QCOMPARE(ManagerView::navigationItem(QStringLiteral("qna")), std::optional(ManagerView::NavigationItem::qna));
        QCOMPARE(ManagerView::navigationItem(QStringLiteral("Recall")), std::nullopt);
    }
};

QTEST_MAIN(tst_ManagerWindow)
#include "tst_manager_window.moc"
