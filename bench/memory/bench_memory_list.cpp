// The memory list of the manager window at 20,000 chunks of about 2,000 characters, with the program's allocator
// settings: from making the manager window (its Manage pane) to the first cards on screen, and from a search text
// typed to the list narrowed to it. Run it on the test desktop or on the offscreen platform
// (QT_QPA_PLATFORM=offscreen).
#include "BenchMemoryFile.h"
#include "LoadAverage.h"

#include "base/FreedMemory.h"
#include "manager/ui/ManagerView.h"
#include "memory/MemoryListModel.h"
#include "memory/SimilarityIndexController.h"
#include "memory/ui/ItemListView.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"
#include "widgets/LoadingViewBase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace quillwork;
using quillwork::bench::await;

namespace {

constexpr int chunks = 20000;

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void runEventsUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    // What the change asks to repaint is painted before the clock stops.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    setUpAllocator();
    QApplication application(argc, argv);
    vectorvault::setLogSink([](const QString&) {});

    QTemporaryDir folder;
    bench::writeMemory(folder.path(), chunks, QStringLiteral(" Rendez-vous au café de la gare à midi."));
    SimilarityIndexController memory(QString::fromLatin1(memoryStoreName),
                                     {std::make_shared<vectorvault::NativeEmbeddings>(
                                          QLocale::English, vectorvault::NativeEmbeddingType::sentenceEmbedding),
                                      QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                                     folder.path());
    if (await(memory.index())->indexItems().size() != chunks) {
        std::fprintf(stderr, "the memory did not load\n");
        return 1;
    }
    const auto unmeasured = [] { return new QWidget; };

    QList<double> opens;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        ManagerView manager(
            ManagerPanes{[&memory] { return new ItemListView(memory); }, unmeasured, unmeasured, unmeasured},
            [](const QString&) {});
        manager.resize(900, 700);
        manager.show();
        auto* list = qobject_cast<ItemListView*>(manager.paneContent());
        runEventsUntil([list] { return list->listView() && list->listView()->isVisible(); });
        opens.append(milliseconds(timer));
    }
    std::printf("open the Manage pane, %d chunks, to the first cards shown: %.0f ms (median of 5; the loading "
                "view holds its spinner for at least %d ms)\n",
                chunks, median(opens), LoadingViewBase::pauseMs);

    ManagerView manager(
        ManagerPanes{[&memory] { return new ItemListView(memory); }, unmeasured, unmeasured, unmeasured},
        [](const QString&) {});
    manager.resize(900, 700);
    manager.show();
    auto* list = qobject_cast<ItemListView*>(manager.paneContent());
    runEventsUntil([list] { return list->listView() && list->listView()->isVisible(); });

    struct Search {
        QString text;
        const char* what;
    };
    const QList<Search> searches{
        {QStringLiteral("CAFE"), "in every tenth chunk, near its end, typed without the accent"},
        {QStringLiteral("café"), "the same with the accent"},
        {QStringLiteral("zebra"), "in no chunk"},
        {QStringLiteral("the"), "in every chunk, near its start"},
        {QStringLiteral("contract with bob"), "in most chunks"},
    };
    for (const Search& search : searches) {
        QList<double> times;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            list->searchField()->clear();
            runEventsUntil([list] { return list->model().isSettled(); });
            QElapsedTimer timer;
            timer.start();
            list->searchField()->setText(search.text);
            runEventsUntil([list] { return list->model().isSettled(); });
            times.append(milliseconds(timer));
            rows = list->model().rowCount();
        }
        std::printf("search \"%s\" (%s): %.0f ms to %d cards (median of 5)\n", qPrintable(search.text), search.what,
                    median(times), rows);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory of the process: %ld MB; load average at the end: %s\n", usage.ru_maxrss / 1024,
                loadAverage().constData());
    return 0;
}
