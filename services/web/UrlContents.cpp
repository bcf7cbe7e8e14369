#include "services/web/UrlContents.h"

#include "app/Log.h"
#include "services/web/MainText.h"
#include "services/web/WebLinks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quillwork {
namespace {

using Promise = QPromise<std::optional<QString>>;

void finishWith(Promise& promise, std::optional<QString> result)
{
    promise.addResult(std::move(result));
    promise.finish();
}

// Addresses in log lines lose their query, fragment and user info: those may carry keys.
QString loggable(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QString bareMediaType(const QNetworkReply& reply)
{
    const QString header = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    return header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

void readReply(QNetworkReply& reply, const QUrl& url, qint64 maximumBytes, const std::shared_ptr<Promise>& promise)
{
    if (reply.property("quillworkTooLarge").toBool()) {
        logLine(QStringLiteral("Error(getUrlContents,fetching): %1 is larger than %2 bytes")
                    .arg(loggable(url))
                    .arg(maximumBytes));
        finishWith(*promise, std::nullopt);
        return;
    }
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        logLine(QStringLiteral("Error(getUrlContents,fetching): %1 (%2)").arg(loggable(url), reply.errorString()));
        finishWith(*promise, std::nullopt);
        return;
    }
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        logLine(QStringLiteral("Error(getUrlContents,response): HTTP %1 %2").arg(code).arg(loggable(url)));
        finishWith(*promise, std::nullopt);
        return;
    }
    if (reply.error() != QNetworkReply::NoError) {
        logLine(QStringLiteral("Error(getUrlContents,fetching): %1 (%2)").arg(loggable(url), reply.errorString()));
        finishWith(*promise, std::nullopt);
        return;
    }
    static const QStringList textTypes{QStringLiteral("text/plain"), QStringLiteral("text/html"),
                                       QStringLiteral("application/octet-stream")};
    const QString mediaType = bareMediaType(reply);
    const QByteArray body = reply.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString page = decoder.decode(body);
    if (mediaType.isEmpty() || !textTypes.contains(mediaType) || decoder.hasError()) {
        logLine(QStringLiteral("Error(getUrlContents,contentType): %1")
                    .arg(mediaType.isEmpty() ? QStringLiteral("nil") : mediaType));
        finishWith(*promise, std::nullopt);
        return;
    }
    // Parsing a large page is CPU work: keep it off the event loop.
    QtConcurrent::run([page = std::move(page)] {
        return extractMainText(page);
    }).then([promise](std::optional<QString> text) { finishWith(*promise, std::move(text)); });
}

} // namespace

QFuture<std::optional<QString>> getUrlContents(QNetworkAccessManager& network, const QUrl& url, UrlFetchLimits limits)
{
    auto promise = std::make_shared<Promise>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    if (!isWebAddress(url)) {
        logLine(QStringLiteral("Error(getUrlContents,fetching): %1 (only http and https addresses are fetched)")
                    .arg(loggable(url)));
        finishWith(*promise, std::nullopt);
        return future;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(limits.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    const qint64 maximumBytes = limits.maximumBytes;
    auto abortWhenTooLarge = [reply, maximumBytes](qint64 bytes) {
        if (bytes > maximumBytes && !reply->property("quillworkTooLarge").toBool()) {
            reply->setProperty("quillworkTooLarge", true);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abortWhenTooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) {
            abortWhenTooLarge(length.toLongLong());
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [abortWhenTooLarge](qint64 received, qint64) { abortWhenTooLarge(received); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, url, maximumBytes, promise] {
        reply->deleteLater();
        readReply(*reply, url, maximumBytes, promise);
    });
    return future;
}

} // namespace quillwork
