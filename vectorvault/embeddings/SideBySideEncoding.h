#pragma once

#include "vectorvault/Embedding.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QThreadPool;

namespace vectorvault {

// Embeds one text; a pool spreads its matrix work over the pool's threads, none keeps it on the calling thread.
using SpreadableEmbedding = std::function<std::optional<Embedding>(const QString& text, QThreadPool* pool)>;

// Embeds `texts` as one job on the provider's own `worker`, so that the provider still does one thing at a time.
// Several texts run side by side on the shared thread pool, each on one thread, which uses the cores far better
// than spreading the matrix work of each text; a single text (a question) has its matrix work spread, for the
// shortest wait. Texts are taken in order, so the first futures finish first.
QList<QFuture<std::optional<Embedding>>> encodeSideBySide(QThreadPool& worker, const QStringList& texts,
                                                          SpreadableEmbedding embed);

} // namespace vectorvault
