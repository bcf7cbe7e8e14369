#include "base/EmbeddingsModel.h"

namespace quillwork {

QString rawValue(EmbeddingsModel model)
{
    switch (model) {
    case EmbeddingsModel::openAILarge:
        return QStringLiteral("text-embedding-3-large");
    case EmbeddingsModel::openAISmall:
        return QStringLiteral("text-embedding-3-small");
    case EmbeddingsModel::ollama:
        return QStringLiteral("ollama");
    case EmbeddingsModel::native:
        return QStringLiteral("native");
    }
    Q_UNREACHABLE();
}

EmbeddingsModelInfo info(EmbeddingsModel model)
{
    switch (model) {
    case EmbeddingsModel::openAILarge:
        return {QStringLiteral("OpenAI V3 Large"), QStringLiteral("OpenAI Embedding V3 Large"), Provider::openai,
                0.00013f, 3072};
    case EmbeddingsModel::openAISmall:
        return {QStringLiteral("OpenAI V3 Small (best)"), QStringLiteral("OpenAI Embedding V3 Small"), Provider::openai,
                0.00002f, 1536};
    case EmbeddingsModel::ollama:
        return {QStringLiteral("Ollama"), QStringLiteral("Current Ollama model"), Provider::ollama, 0.0f, 0};
    case EmbeddingsModel::native:
        return {QStringLiteral("On-device embeddings (default)"),
                QStringLiteral("On-device sentence embeddings (Universal Sentence Encoder)"), Provider::apple, 0.0f, 0};
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
