#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

namespace quillwork::testing {

// A page served as it stands, whatever the method; it takes the place of a built-in route on the same path.
struct FakePage {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8"; // empty: no Content-Type header
    QByteArray body;
    QByteArray location = {}; // a Location header, for redirects
    int trickleMs = 0;        // when set, the body goes out one byte at a time with this pause between bytes
};

// What the fake back-end answers, the same for every back-end that has the kind of answer.
struct FakeBackendAnswers {
    // Every chat route streams these pieces one by one, or answers them joined when not streaming.
    QStringList chatPieces{QStringLiteral("Hello"), QStringLiteral(" from"), QStringLiteral(" the fake back-end.")};
    QList<float> embedding{0.25f, -0.5f, 0.125f, 1.0f};
    QStringList ollamaModels{QStringLiteral("llama2:latest")};
    QString transcription = QStringLiteral("Transcribed by the fake back-end.");
    QByteArray versionText = "1";
    QHash<QByteArray, FakePage> pages; // by path

    // Reads the keys "chatPieces", "embedding", "ollamaModels", "transcription", "versionText" and "pages"
    // (a list of {"path", "status", "contentType", "body"}) over the current values.
    void apply(const QJsonObject& config);
};

} // namespace quillwork::testing
