// Throughput of the BERT tokenizer and of the memory's chunker (recursive token splitter, chunk size 710) on
// English, mixed-script and unbroken texts, then of Hugging Face's tokenizers on the same texts.
#include "BenchTexts.h"

#include "vectorvault/resources/BundleFinder.h"
#include "vectorvault/splitters/RecursiveTokenSplitter.h"
#include "vectorvault/tokenizers/BertTokenizer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace vectorvault;

namespace {

struct NamedText {
    const char* name;
    QString text;
    double megabytes;
};

// The best of three runs, in seconds.
double bestSeconds(const std::function<void()>& run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr qsizetype tenMegabytes = 10 * 1000 * 1000;

    QElapsedTimer load;
    load.start();
    const BertTokenizer tokenizer;
    std::printf("vocabulary read and parsed once per process: %.1f ms\n",
                static_cast<double>(load.nsecsElapsed()) / 1e6);
    QElapsedTimer again;
    again.start();
    const BertTokenizer another;
    std::printf("a further tokenizer: %.3f ms\n", static_cast<double>(again.nsecsElapsed()) / 1e6);
    QElapsedTimer tables;
    tables.start();
    tokenizer.tokenize(QStringLiteral("x"));
    std::printf("first tokenization (character tables built once per process): %.1f ms\n",
                static_cast<double>(tables.nsecsElapsed()) / 1e6);

    QList<NamedText> texts;
    const auto add = [&texts](const char* name, QString text) {
        const double megabytes = static_cast<double>(text.toUtf8().size()) / 1e6;
        texts.append({name, std::move(text), megabytes});
    };
    add("english", BenchTexts::english(tenMegabytes));
    add("mixed-script", BenchTexts::mixedScript(tenMegabytes));
    add("english-no-line-breaks", BenchTexts::withoutLineBreaks(BenchTexts::english(tenMegabytes)));
    add("chinese-unbroken", BenchTexts::unbrokenChinese(3 * 1000 * 1000));

    const RecursiveTokenSplitter splitter(std::make_shared<BertTokenizer>());
    std::printf("\n%-24s %8s %12s %12s %12s %9s %8s\n", "text (UTF-8 MB)", "MB", "tokenize", "token ids", "splitter",
                "ratio", "chunks");
    for (const NamedText& entry : texts) {
        qsizetype tokens = 0;
        qsizetype chunks = 0;
        const double tokenize = bestSeconds([&] { tokens = tokenizer.tokenize(entry.text).size(); });
        const double ids = bestSeconds([&] { tokens = static_cast<qsizetype>(tokenizer.tokenIds(entry.text).size()); });
        const double split = bestSeconds([&] { chunks = splitter.chunk(entry.text, 710, 10).chunks.size(); });
        std::printf("%-24s %8.1f %7.1f MB/s %7.1f MB/s %7.1f MB/s %8.2f %8lld   (%lld tokens)\n", entry.name,
                    entry.megabytes, entry.megabytes / tokenize, entry.megabytes / ids, entry.megabytes / split,
                    tokenize / split, static_cast<long long>(chunks), static_cast<long long>(tokens));
    }
    std::fflush(stdout);

    std::printf("\nHugging Face tokenizers (Rust, Node binding), same vocabulary and texts:\n");
    std::fflush(stdout);
    QTemporaryDir folder;
    QStringList arguments{BundleFinder::resource(QStringLiteral("bert_tokenizer_vocab"), QStringLiteral("txt"))};
    for (const NamedText& entry : texts) {
        QFile file(folder.filePath(QString::fromLatin1(entry.name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(entry.text.toUtf8()) < 0) {
            std::printf("  cannot write the texts: skipped\n");
            return 0;
        }
        arguments.append(file.fileName());
    }
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedChannels);
    reference.start(QStringLiteral(HF_BENCH_SCRIPT), arguments);
    if (!reference.waitForFinished(-1) || reference.exitCode() != 0)
        std::printf("  the reference run failed: skipped\n");
    return 0;
}
