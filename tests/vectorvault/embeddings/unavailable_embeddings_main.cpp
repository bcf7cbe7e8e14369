// Creates one on-device embedding provider, or asks for BM25 weights, as named by the first argument; the tests run
// it as a separate process (beside a resource bundle of their choice), since a missing model stops the process.
#include "vectorvault/embeddings/NativeContextualEmbeddings.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"

#include <QCoreApplication>

#include <cstdio>

using namespace vectorvault;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString provider = app.arguments().value(1);
    if (provider == QLatin1String("sentence-en")) {
        NativeEmbeddings embeddings(QLocale::English, NativeEmbeddingType::sentenceEmbedding);
    } else if (provider == QLatin1String("sentence-fr")) {
        NativeEmbeddings embeddings(QLocale::French, NativeEmbeddingType::sentenceEmbedding);
    } else if (provider == QLatin1String("word-de")) {
        NativeEmbeddings embeddings(QLocale::German, NativeEmbeddingType::wordEmbedding);
    } else if (provider == QLatin1String("word-en")) {
        NativeEmbeddings embeddings(QLocale::English, NativeEmbeddingType::wordEmbedding);
    } else if (provider == QLatin1String("contextual-ja")) {
        NativeContextualEmbeddings embeddings(QLocale::Japanese);
    } else if (provider == QLatin1String("contextual-cyrillic")) {
        NativeContextualEmbeddings embeddings(QLocale::CyrillicScript);
    } else if (provider == QLatin1String("contextual-en")) {
        NativeContextualEmbeddings embeddings(QLocale::English);
        QFuture<std::optional<Embedding>> vector = embeddings.encode(QStringLiteral("a text"));
        vector.waitForFinished();
        std::puts(vector.result() ? "vector" : "no vector");
    } else if (provider == QLatin1String("bm25")) {
        std::puts(NativeEmbeddings::bm25Weights({QStringLiteral("a b")}) ? "weights" : "absent");
    } else {
        return 2;
    }
    std::puts("created");
    return 0;
}
