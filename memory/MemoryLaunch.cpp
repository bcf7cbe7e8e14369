#include "memory/MemoryLaunch.h"

#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/Continuation.h"

#include <QException>

namespace quillwork {

void loadMemoryAtLaunch(SimilarityIndexController& memory)
{
    logLine(QStringLiteral("=> globalSimilarityIndexController.index()... %1").arg(memory.storeName()));
    vectorvault::continueOn(&memory, memory.index())
        .then([](const SimilarityIndexController::IndexPointer&) {})
        .onFailed([](const QException& error) {
            logLine(QStringLiteral("=> Error(globalSimilarityIndexController.index): %1")
                        .arg(QString::fromUtf8(error.what())));
        });
}

} // namespace quillwork
