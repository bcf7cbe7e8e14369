// Whether a memorize gives its memory back, in the default configuration (the on-device sentence model, the
// program's allocator settings): 50 memorizes of a new 10 KB text each, as the windows make them (stored, then
// saved), and the process's resident memory after the first of them and after every tenth, once the memory was given
// back (a pause without memorizes), beside what the memory itself holds by then.
#include "BenchMemoryFile.h"
#include "LoadAverage.h"

#include "base/FreedMemory.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"
#include "vectorvault/index/SimilarityIndex.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillwork;
using quillwork::bench::await;
using quillwork::bench::pauseUntilMemoryIsGivenBack;
using quillwork::bench::textOfSize;

namespace {

constexpr int memorizes = 50;
constexpr qsizetype textSize = 10 * 1024;

// "VmRSS:   12345 kB" -> 12345
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// The bytes of text and vectors the memory holds: what it may rightly keep.
qint64 heldKiB(const vectorvault::SimilarityIndex& index)
{
    qint64 bytes = 0;
    for (const vectorvault::SimilarityIndex::IndexItem& item : index.indexItems()) {
        bytes += item.text.size() * qint64(sizeof(QChar)) + item.embedding.size() * qint64(sizeof(float));
    }
    return bytes / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    setUpAllocator();
    QCoreApplication application(argc, argv);
    vectorvault::setLogSink([](const QString&) {});

    QTemporaryDir folder;
    SimilarityIndexController memory(QString::fromLatin1(memoryStoreName),
                                     {std::make_shared<vectorvault::NativeEmbeddings>(
                                          QLocale::English, vectorvault::NativeEmbeddingType::sentenceEmbedding),
                                      QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
                                     folder.path());
    const SimilarityIndexController::IndexPointer index = await(memory.index());
    std::printf("memory published, nothing memorized: %lld KiB resident\n", residentKiB());

    QRandomGenerator random(24);
    qint64 afterFirst = 0;
    for (int run = 1; run <= memorizes; ++run) {
        const MemorizeOutcome outcome =
            await(memory.memorize(textOfSize(random, textSize), QString(), QStringLiteral("user")));
        if (!outcome.isRemembered() || outcome.added.stored == 0) {
            std::fprintf(stderr, "memorize %d stored nothing\n", run);
            return 1;
        }
        if (run == 1 || run % 10 == 0) {
            pauseUntilMemoryIsGivenBack();
            const qint64 resident = residentKiB();
            if (run == 1) {
                afterFirst = resident;
            }
            std::printf("after %2d memorizes of 10 KB: %lld KiB resident (%+lld KiB since the first), the memory "
                        "holds %lld chunks, %lld KiB of text and vectors\n",
                        run, resident, resident - afterFirst, qlonglong(index->indexItems().size()), heldKiB(*index));
        }
    }
    std::printf("load average %s\n", loadAverage().constData());
    return 0;
}
