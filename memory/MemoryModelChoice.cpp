#include "memory/MemoryModelChoice.h"

#include "app/AppSettings.h"
#include "services/embeddings/OllamaEmbeddings.h"
#include "services/embeddings/OpenAIEmbeddings.h"
#include "vectorvault/embeddings/NativeEmbeddings.h"

namespace quillwork {

MemoryModel chooseMemoryModel(const AppSettings& settings, QNetworkAccessManager& network, const QUrl& openAIBaseUrl,
                              std::chrono::milliseconds transferTimeout)
{
    const EmbeddingsModel model = settings.embeddingModel();
    switch (info(model).provider) {
    case Provider::openai:
        return {std::make_shared<OpenAIEmbeddings>(settings.openAIToken(), rawValue(model), network, openAIBaseUrl,
                                                   transferTimeout),
                rawValue(Provider::openai), rawValue(model)};
    case Provider::ollama:
        return {
            std::make_shared<OllamaEmbeddings>(settings.ollamaURL(), settings.ollamaModel(), network, transferTimeout),
            rawValue(Provider::ollama), rawValue(model)};
    case Provider::apple:
    case Provider::google:
        break;
    }
    return {std::make_shared<vectorvault::NativeEmbeddings>(QLocale::English,
                                                            vectorvault::NativeEmbeddingType::sentenceEmbedding),
            QStringLiteral("NativeEmbeddings"), rawValue(model)};
}

} // namespace quillwork
