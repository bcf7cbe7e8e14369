// The memory controller's speed on the user's roads, with the on-device sentence model and the program's allocator
// settings: from creating the controller (as at launch) to the memory being published, for memories of 1,000 and
// 20,000 chunks; memorizing a text of 100 KB as the windows do (stored, saved), right after another memorize and after
// the pause in which the controller gave the memory back; and the search behind a recall (the question embedded,
// every chunk scored, the top ten) at 20,000 chunks.
#include "BenchMemoryFile.h"
#include "LoadAverage.h"

#include "base/FreedMemory.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace quillwork;
using quillwork::bench::await;
using quillwork::bench::pauseUntilMemoryIsGivenBack;
using quillwork::bench::textOfSize;
using quillwork::bench::writeMemory;
using vectorvault::SimilarityIndex;

namespace {

MemoryModel nativeModel()
{
    return {std::make_shared<vectorvault::NativeEmbeddings>(QLocale::English,
                                                            vectorvault::NativeEmbeddingType::sentenceEmbedding),
            QStringLiteral("NativeEmbeddings"), QStringLiteral("native")};
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    setUpAllocator();
    QCoreApplication application(argc, argv);
    vectorvault::setLogSink([](const QString&) {});

    for (const int chunks : {1000, 20000}) {
        QTemporaryDir folder;
        writeMemory(folder.path(), chunks);
        QList<double> launches;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            SimilarityIndexController memory(QString::fromLatin1(memoryStoreName), nativeModel(), folder.path());
            const auto index = await(memory.index());
            launches.append(milliseconds(timer));
            if (index->indexItems().size() != chunks) {
                std::fprintf(stderr, "loaded %lld of %d chunks\n", qlonglong(index->indexItems().size()), chunks);
                return 1;
            }
            if (chunks == 20000 && run == 2) {
                QList<double> searches;
                for (int query = 0; query < 20; ++query) {
                    QElapsedTimer search;
                    search.start();
                    const auto hits = await(index->query(QStringLiteral("What did Alice agree with Bob about the "
                                                                        "contract deadline?"),
                                                         10));
                    searches.append(milliseconds(search));
                    if (hits.size() != 10) {
                        return 1;
                    }
                }
                std::printf("recall search (embed the question, score, top 10), %d chunks: %.1f ms (median of 20)\n",
                            chunks, median(searches));
            }
        }
        std::printf("launch to memory published, %d chunks: %.0f ms (median of 3, on-device model loaded too)\n",
                    chunks, median(launches));
    }

    QRandomGenerator random(5);
    const QString text = textOfSize(random, 100 * 1024);
    const QString nextText = textOfSize(random, 100 * 1024);
    QList<double> memorizes;
    QList<double> memorizesAfterAPause;
    int stored = 0;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir folder;
        SimilarityIndexController memory(QString::fromLatin1(memoryStoreName), nativeModel(), folder.path());
        await(memory.index());
        for (const bool afterAPause : {false, true}) {
            if (afterAPause) {
                pauseUntilMemoryIsGivenBack();
            }
            QElapsedTimer timer;
            timer.start();
            const MemorizeOutcome outcome =
                await(memory.memorize(afterAPause ? nextText : text, QString(), QStringLiteral("user")));
            (afterAPause ? memorizesAfterAPause : memorizes).append(milliseconds(timer));
            if (!outcome.isRemembered()) {
                std::fprintf(stderr, "memorize %d was not remembered\n", run);
                return 1;
            }
            stored = outcome.added.stored;
        }
    }
    std::printf("memorize 100 KB with the on-device model (%d chunks, split, embedded, stored, saved): %.0f ms (median "
                "of 5)\n",
                stored, median(memorizes));
    std::printf("the same after a pause in which the memory was given back: %.0f ms (median of 5)\n",
                median(memorizesAfterAPause));
    std::printf("load average %s\n", loadAverage().constData());
    return 0;
}
