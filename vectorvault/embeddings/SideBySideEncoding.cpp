#include "vectorvault/embeddings/SideBySideEncoding.h"

#include "vectorvault/embeddings/ParallelFor.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace vectorvault {

QList<QFuture<std::optional<Embedding>>> encodeSideBySide(QThreadPool& worker, const QStringList& texts,
                                                          SpreadableEmbedding embed)
{
    using Promise = QPromise<std::optional<Embedding>>;
    auto promises = std::make_shared<std::vector<Promise>>(static_cast<size_t>(texts.size()));
    QList<QFuture<std::optional<Embedding>>> vectors;
    vectors.reserve(texts.size());
    for (Promise& promise : *promises) {
        promise.start();
        vectors.append(promise.future());
    }
    // A promise that is never finished (the job dropped when the provider goes) cancels its future.
    worker.start([promises, texts, embed = std::move(embed)] {
        QThreadPool* const shared = QThreadPool::globalInstance();
        const bool sideBySide = texts.size() > 1;
        parallelFor(sideBySide ? shared : nullptr, static_cast<int>(texts.size()), [&](int i) {
            Promise& promise = promises->at(static_cast<size_t>(i));
            promise.addResult(embed(texts.at(i), sideBySide ? nullptr : shared));
            promise.finish();
        });
    });
    return vectors;
}

} // namespace vectorvault
