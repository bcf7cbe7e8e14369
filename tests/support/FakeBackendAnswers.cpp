#include "tests/support/FakeBackendAnswers.h"

#include <QJsonArray>

namespace quillwork::testing {

void FakeBackendAnswers::apply(const QJsonObject& config)
{
    if (config.contains(QStringLiteral("chatPieces"))) {
        chatPieces.clear();
        for (const auto& piece : config.value(QStringLiteral("chatPieces")).toArray())
            chatPieces.append(piece.toString());
    }
    if (config.contains(QStringLiteral("embedding"))) {
        embedding.clear();
        for (const auto& value : config.value(QStringLiteral("embedding")).toArray())
            embedding.append(float(value.toDouble()));
    }
    if (config.contains(QStringLiteral("ollamaModels"))) {
        ollamaModels.clear();
        for (const auto& name : config.value(QStringLiteral("ollamaModels")).toArray())
            ollamaModels.append(name.toString());
    }
    if (config.contains(QStringLiteral("transcription")))
        transcription = config.value(QStringLiteral("transcription")).toString();
    if (config.contains(QStringLiteral("versionText")))
        versionText = config.value(QStringLiteral("versionText")).toString().toUtf8();
    for (const auto& value : config.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject page = value.toObject();
        FakePage served;
        served.status = page.value(QStringLiteral("status")).toInt(served.status);
        served.contentType =
            page.value(QStringLiteral("contentType")).toString(QString::fromLatin1(served.contentType)).toUtf8();
        served.body = page.value(QStringLiteral("body")).toString().toUtf8();
        pages.insert(page.value(QStringLiteral("path")).toString().toUtf8(), served);
    }
}

} // namespace quillwork::testing
