#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QRandomGenerator>
#include <QString>

namespace quillwork::bench {

// Runs the event loop until the future has finished, and gives its result.
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return future.result();
}

// Runs the event loop through the pause without memorizes after which the memory controller gives their memory back.
void pauseUntilMemoryIsGivenBack();

// English-like sentences of everyday words, with a paragraph break now and then, up to about `characters`.
QString textOfSize(QRandomGenerator& random, qsizetype characters);

// A memory file ("Quillwork.dat" in `folder`) of `count` chunks of about 2,000 characters, with unit vectors of 512
// dimensions and the metadata a memorize writes; every tenth chunk ends with `tenthChunkEnding` when given.
void writeMemory(const QString& folder, int count, const QString& tenthChunkEnding = {});

} // namespace quillwork::bench
