// Saving and loading a memory of 20,000 records of 512 dimensions through the memory file's store, against the xz
// tool compressing and decompressing the same body at the same preset and with as many threads.
#include "BenchTiming.h"
#include "LoadAverage.h"

#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/stores/XzCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace vectorvault;

namespace {

constexpr int recordCount = 20000;
constexpr int dimension = 512;
constexpr int runs = 5;

// Chunk-like text: about 2,000 characters of words drawn from a small vocabulary.
QString chunkText(QRandomGenerator& random)
{
    static const QStringList words =
        QStringLiteral(
            "the memory of a system keeps notes about meetings and plans for the week, with numbers like 42 and "
            "names such as Alice or Bob; every chunk holds sentences that were selected, dictated or captured")
            .split(QLatin1Char(' '));
    QString text;
    while (text.size() < 2000)
        text += words.at(random.bounded(int(words.size()))) + QLatin1Char(' ');
    return text;
}

double runTool(const QStringList& arguments, const QString& input, const QString& output)
{
    return medianMilliseconds(runs, [&] {
        QProcess xz;
        xz.setStandardInputFile(input);
        xz.setStandardOutputFile(output);
        xz.start(QStringLiteral("xz"), arguments);
        xz.waitForFinished(-1);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QRandomGenerator random(7);
    QList<SimilarityIndex::IndexItem> items;
    for (int i = 0; i < recordCount; ++i) {
        SimilarityIndex::IndexItem item{
            QStringLiteral("chunk_%1").arg(i, 64, 16, QLatin1Char('0')), chunkText(random), Embedding(dimension), {}};
        for (float& v : item.embedding)
            v = float(random.generateDouble() * 0.2 - 0.1);
        item.metadata = {{"url", ""},
                         {"source", "user"},
                         {"created", "2026-12-12T19:00:00Z"},
                         {"model", "native"},
                         {"provider", "NativeEmbeddings"}};
        items.append(item);
    }

    QTemporaryDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-memory-XXXXXX"));
    const BinaryStore store;
    QString file;
    const double save =
        medianMilliseconds(runs, [&] { file = store.write(items, folder.path(), QStringLiteral("Quillwork")); });
    qsizetype loaded = 0;
    const double load = medianMilliseconds(runs, [&] { loaded = store.read(file).size(); });

    QFile compressed(file);
    compressed.open(QIODevice::ReadOnly);
    const QByteArray body = XzCodec::decompress(compressed.readAll());
    const QString bodyPath = folder.filePath(QStringLiteral("body"));
    QFile bodyFile(bodyPath);
    bodyFile.open(QIODevice::WriteOnly);
    bodyFile.write(body);
    bodyFile.close();
    const QString threads = QStringLiteral("-T%1").arg(QThread::idealThreadCount());
    const QString preset = QStringLiteral("-%1").arg(XzCodec::preset);
    const QString toolFile = folder.filePath(QStringLiteral("body.xz"));
    const double toolCompress = runTool({preset, threads, QStringLiteral("-c")}, bodyPath, toolFile);
    const double toolDecompress =
        runTool({QStringLiteral("-d"), threads, QStringLiteral("-c")}, toolFile, QStringLiteral("/dev/null"));

    std::printf("memory of %d records x %d floats: body %.1f MB, file %.1f MB (xz preset %u), %d threads, median "
                "of %d runs\n",
                recordCount, dimension, double(body.size()) / 1e6, double(QFile(file).size()) / 1e6, XzCodec::preset,
                QThread::idealThreadCount(), runs);
    std::printf("save (encode, compress, write, sync)   %8.1f ms   xz %s %s: %8.1f ms   ratio %.2f\n", save,
                qPrintable(preset), qPrintable(threads), toolCompress, save / toolCompress);
    std::printf("load (read, decompress, decode)        %8.1f ms   xz -d %s:   %8.1f ms   ratio %.2f  (%lld records)\n",
                load, qPrintable(threads), toolDecompress, load / toolDecompress, (long long)loaded);
    std::printf("load average %s\n", loadAverage().constData());
    return 0;
}
