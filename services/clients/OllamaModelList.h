#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// The names of the models installed on the Ollama server at `ollamaURL` ("/api/tags"), in the server's order.
// Nothing after any failure, an address that is no http(s) URL with a host included; the failure is logged as
// "Ollama models error: " and what went wrong. Call on the main thread; the future finishes there.
QFuture<std::optional<QStringList>> fetchOllamaModels(QNetworkAccessManager& network, const QString& ollamaURL,
                                                      std::chrono::milliseconds transferTimeout);

} // namespace quillwork
