#include "services/network/NetworkFailureWords.h"

namespace quillwork {

QString networkFailureWords(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("the server refused the connection");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection before the end of its answer");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("no server of that name was found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("the server did not answer in time");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("the secure (https) connection to the server failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QStringLiteral("the network is not available");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("too many redirects (the server may redirect in a loop)");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("the server redirected from https to plain http, which is not followed");
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("the proxy server asks for a user name and password");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("the proxy server could not be used");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("only http and https addresses can be used");
    default:
        break;
    }
    return QStringLiteral("the connection to the server failed");
}

} // namespace quillwork
