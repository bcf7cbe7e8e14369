#include "BenchMemoryFile.h"

#include "memory/SimilarityIndexController.h"
#include "vectorvault/index/SimilarityIndex.h"
#include "vectorvault/stores/BinaryStore.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <cmath>

namespace quillwork::bench {

void pauseUntilMemoryIsGivenBack()
{
    QEventLoop pause;
    QTimer::singleShot(SimilarityIndexController::freedMemoryReleaseDelay + std::chrono::milliseconds(200), &pause,
                       &QEventLoop::quit);
    pause.exec();
}

namespace {

constexpr int dimension = 512;

QString sentence(QRandomGenerator& random)
{
    static const QStringList words =
        QStringLiteral(
            "the team met on monday to plan the release and agreed that the memory should keep every note about "
            "customers orders invoices travel budgets and the garden while Alice reviewed the contract with Bob "
            "before lunch because the deadline moved to friday after the storm closed the office for two days")
            .split(QLatin1Char(' '));
    QString text;
    const int length = 8 + random.bounded(12);
    for (int i = 0; i < length; ++i) {
        text += words.at(random.bounded(int(words.size()))) + QLatin1Char(' ');
    }
    text[0] = text[0].toUpper();
    return text.trimmed() + QStringLiteral(". ");
}

} // namespace

QString textOfSize(QRandomGenerator& random, qsizetype characters)
{
    QString text;
    while (text.size() < characters) {
        text += sentence(random);
        if (random.bounded(6) == 0) {
            text += QStringLiteral("\n\n");
        }
    }
    return text;
}

void writeMemory(const QString& folder, int count, const QString& tenthChunkEnding)
{
    QRandomGenerator random(11);
    QList<vectorvault::SimilarityIndex::IndexItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        vectorvault::Embedding vector(dimension);
        double norm = 0;
        for (float& v : vector) {
            v = float(random.generateDouble() - 0.5);
            norm += double(v) * v;
        }
        for (float& v : vector) {
            v = float(v / std::sqrt(norm));
        }
        QString text = textOfSize(random, 2000);
        if (i % 10 == 0) {
            text += tenthChunkEnding;
        }
        items.append({QStringLiteral("chunk_%1").arg(i, 64, 16, QLatin1Char('0')),
                      text,
                      vector,
                      {{QStringLiteral("url"), QString()},
                       {QStringLiteral("source"), QStringLiteral("user")},
                       {QStringLiteral("created"), QStringLiteral("2026-12-12T19:55:00Z")},
                       {QStringLiteral("model"), QStringLiteral("native")},
                       {QStringLiteral("provider"), QStringLiteral("NativeEmbeddings")}}});
    }
    vectorvault::BinaryStore().write(items, folder, QString::fromLatin1(memoryStoreName));
}

} // namespace quillwork::bench
