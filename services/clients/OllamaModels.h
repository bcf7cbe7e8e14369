#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// The names of the models installed on the Ollama server at `ollamaURL` (the setting's text); nothing, after the log
// line "Ollama models error: ...", when the server cannot be asked or gives no list. Main thread.
QFuture<std::optional<QStringList>> fetchOllamaModels(QNetworkAccessManager& network, const QString& ollamaURL);

} // namespace quillwork
