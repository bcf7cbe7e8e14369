#include "services/network/ServiceFailure.h"

#include "services/network/ShownAddress.h"

namespace quillwork {

namespace {

QString serviceName(Provider provider, const QString& ollamaAddress)
{
    switch (provider) {
    case Provider::openai:
        return QStringLiteral("OpenAI");
    case Provider::google:
        return QStringLiteral("Google Gemini");
    case Provider::ollama:
        return QStringLiteral("Ollama at %1").arg(shownAddress(ollamaAddress));
    case Provider::apple:
        break;
    }
    return QStringLiteral("The on-device model");
}

// The settings tab where the back-end's access is set up.
QString settingsPlace(Provider provider)
{
    return provider == Provider::ollama ? QStringLiteral("Settings → Ollama") : QStringLiteral("Settings → Tokens");
}

QString transportWords(Provider provider, const QString& service)
{
    if (provider == Provider::ollama) {
        return QStringLiteral("%1 is not answering: is it running? %2").arg(service, settingsPlace(provider));
    }
    return QStringLiteral("%1 cannot be reached: check your internet connection.").arg(service);
}

QString httpWords(const NetworkError& error, Provider provider, const QString& service)
{
    const QString said = error.message;
    switch (error.httpStatus) {
    case 401:
    case 403:
        return QStringLiteral("%1 refused the API token: check it in %2. (%3)")
            .arg(service, settingsPlace(provider), said);
    case 404:
        if (provider == Provider::ollama) {
            return QStringLiteral("%1 does not have the chosen model: pull it with \"ollama pull\" or choose another "
                                  "in %2. (%3)")
                .arg(service, settingsPlace(provider), said);
        }
        return QStringLiteral("%1 does not know the chosen model: choose another in Settings → Model. (%2)")
            .arg(service, said);
    case 429:
        return QStringLiteral("%1 refused the request: too many requests, or the account's quota is used up. Try "
                              "again later. (%2)")
            .arg(service, said);
    default:
        break;
    }
    if (error.httpStatus >= 500) {
        return QStringLiteral("%1 had a problem of its own: try again later. (%2)").arg(service, said);
    }
    return QStringLiteral("%1 refused the request. (%2)").arg(service, said);
}

} // namespace

NetworkError explainedFailure(const NetworkError& error, Provider provider, const QString& ollamaAddress)
{
    const QString service = serviceName(provider, ollamaAddress);
    NetworkError explained = error;
    switch (error.kind) {
    case NetworkError::Kind::Transport:
        explained.message = transportWords(provider, service);
        if (provider != Provider::ollama && !error.message.isEmpty()) {
            explained.message += QStringLiteral(" (%1)").arg(error.message);
        }
        break;
    case NetworkError::Kind::TimedOut:
        // The time-out's own words say which wait ran out.
        explained.message = provider == Provider::ollama
                                ? QStringLiteral("%1: %2 Is it running, and does the model fit this machine? %3")
                                      .arg(service, error.message, settingsPlace(provider))
                                : QStringLiteral("%1: %2 Check your internet connection, or try again later.")
                                      .arg(service, error.message);
        break;
    case NetworkError::Kind::Http:
        explained.message = httpWords(error, provider, service);
        break;
    case NetworkError::Kind::BrokeOff:
        explained.message =
            QStringLiteral("%1 began to answer, but the answer broke off before its end: try again.").arg(service);
        break;
    case NetworkError::Kind::Decoding:
        explained.message =
            QStringLiteral("%1 gave an answer that could not be read. (%2)").arg(service, error.message);
        break;
    case NetworkError::Kind::InvalidAddress:
        explained.message = QStringLiteral("The Ollama address \"%1\" is not a valid http(s) address: correct it in "
                                           "%2.")
                                .arg(shownAddress(ollamaAddress), settingsPlace(provider));
        break;
    }
    return explained;
}

} // namespace quillwork
