#include "settings/BackendSetupHint.h"

#include "app/AppSettings.h"

#include <QCoreApplication>

namespace quillwork {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("BackendSetupHint", text);
}

const QString where = QStringLiteral("{where}");

} // namespace

std::optional<BackendSetupHint> BackendSetupHint::of(const AppSettings& settings)
{
    using enum Tab;
    if (settings.hasKeys()) {
        if (settings.isAvailable(settings.model()))
            return std::nullopt;
        return BackendSetupHint{model,
                                tr("The chat model %1 is not set up: choose one {where} whose service is set up.")
                                    .arg(info(settings.model()).name)};
    }
    // A token typed in the wrong form is the likeliest slip of someone who meant to use it.
    if (!settings.openAIToken().isEmpty())
        return BackendSetupHint{tokens, tr("The OpenAI API token {where} should start with \"sk-\": paste the whole "
                                           "key from your OpenAI account.")};
    if (!settings.googleGeminiToken().isEmpty())
        return BackendSetupHint{tokens, tr("The Google Gemini API token {where} should start with \"AI\": paste the "
                                           "whole key from Google AI Studio.")};
    if (settings.ollamaEnabled()) {
        if (settings.ollamaURL().trimmed().isEmpty())
            return BackendSetupHint{ollama, tr("Enter the address of your Ollama server {where}.")};
        return BackendSetupHint{ollama, tr("Choose an Ollama model {where}: the server's models are listed once it "
                                           "answers.")};
    }
    if (!settings.ollamaModel().isEmpty())
        return BackendSetupHint{
            ollama, tr("Tick \"Enable local Ollama models\" {where} to chat with %1.").arg(settings.ollamaModel())};
    return BackendSetupHint{tokens, tr("Quillwork needs a chat back-end: enter an OpenAI or Google Gemini API token "
                                       "{where}, or set up an Ollama server on the Ollama tab.")};
}

QString BackendSetupHint::textOn(Tab shown) const
{
    if (shown == tab)
        return QString(message).replace(where, tr("below"));
    switch (tab) {
    case Tab::model:
        return QString(message).replace(where, tr("on the Model tab"));
    case Tab::tokens:
        return QString(message).replace(where, tr("on the Tokens tab"));
    case Tab::ollama:
        return QString(message).replace(where, tr("on the Ollama tab"));
    case Tab::other:
        break;
    }
    return QString(message).replace(where, QString());
}

} // namespace quillwork
