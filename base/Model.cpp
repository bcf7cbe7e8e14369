#include "base/Model.h"

namespace quillwork {

QString rawValue(Model model)
{
    switch (model) {
    case Model::gpt4:
        return QStringLiteral("gpt-4");
    case Model::gpt432k:
        return QStringLiteral("gpt-4-32k");
    case Model::gpt4Turbo:
        return QStringLiteral("gpt-4-turbo-preview");
    case Model::gpt35Turbo:
        return QStringLiteral("gpt-3.5-turbo");
    case Model::geminiPro:
        return QStringLiteral("models/gemini-1.0-pro");
    case Model::ollama:
        return QStringLiteral("ollama");
    }
    Q_UNREACHABLE();
}

ModelInfo info(Model model)
{
    switch (model) {
    case Model::gpt4:
        return {
            QStringLiteral("OpenAI GPT-4"), QStringLiteral("OpenAI GPT-4 model"), Provider::openai, 0.03f, 0.06f, 8192};
    case Model::gpt432k:
        return {QStringLiteral("OpenAI GPT-4 (32k)"),
                QStringLiteral("OpenAI GPT-4 model (32k context)"),
                Provider::openai,
                0.06f,
                0.12f,
                32768};
    case Model::gpt4Turbo:
        return {QStringLiteral("OpenAI GPT-4 Turbo (best)"),
                QStringLiteral("OpenAI GPT-4 Turbo model (preview)"),
                Provider::openai,
                0.01f,
                0.03f,
                128000};
    case Model::gpt35Turbo:
        return {QStringLiteral("OpenAI GPT-3.5 Turbo (default)"),
                QStringLiteral("OpenAI GPT-3.5 Turbo model"),
                Provider::openai,
                0.0005f,
                0.0015f,
                16385};
    case Model::geminiPro:
        return {QStringLiteral("Google Gemini 1.0 Pro"),
                QStringLiteral("Google Gemini 1.0 Pro model"),
                Provider::google,
                0.000125f,
                0.000375f,
                32760};
    case Model::ollama:
        return {QStringLiteral("Ollama"), QStringLiteral("Current Ollama model"), Provider::ollama, 0.0f, 0.0f, 0};
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
