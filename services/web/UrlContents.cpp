#include "services/web/UrlContents.h"

#include "base/Log.h"
#include "services/network/NetworkFailureWords.h"
#include "services/network/ShownAddress.h"
#include "services/web/AddressReach.h"
#include "services/web/MainText.h"
#include "services/web/WebLinks.h"
#include "vectorvault/Continuation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <optional>

namespace quillwork {
namespace {

using Promise = QPromise<FetchedPage>;

QString tr(const char* text)
{
    return QCoreApplication::translate("UrlContents", text);
}

void finishWith(Promise& promise, FetchedPage page)
{
    promise.addResult(std::move(page));
    promise.finish();
}

void refuse(Promise& promise, const QString& logged, const QString& failure)
{
    logLine(logged);
    finishWith(promise, {std::nullopt, failure});
}

QString bareMediaType(const QNetworkReply& reply)
{
    const QString header = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    return header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

// The character set the Content-Type header names, if any.
QString declaredCharset(const QNetworkReply& reply)
{
    const QString header = reply.header(QNetworkRequest::ContentTypeHeader).toString();
    for (const QString& parameter : header.split(QLatin1Char(';')).mid(1)) {
        const QString trimmed = parameter.trimmed();
        if (trimmed.startsWith(QLatin1String("charset="), Qt::CaseInsensitive)) {
            QString name = trimmed.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
                name = name.mid(1, name.size() - 2);
            }
            return name;
        }
    }
    return {};
}

// Why the page did not come when no HTTP status says it. An https address that meets a plain http server fails at
// the TLS handshake: the user may have meant http.
QString failureBelowHttp(QNetworkReply::NetworkError error)
{
    const QString because = tr("The page could not be fetched: %1.").arg(networkFailureWords(error));
    if (error != QNetworkReply::SslHandshakeFailedError)
        return because;
    return because + QLatin1Char(' ') +
           tr("If the server serves only plain http, give its address with http:// in front.");
}

// The page's main text, or why there is none; CPU work for a large page.
FetchedPage mainTextOf(const QString& page)
{
    if (nestsTooDeeply(page)) {
        logLine(QStringLiteral("Error(getUrlContents,parsing): markup nested deeper than %1 levels")
                    .arg(maximumMarkupDepth));
        return {
            std::nullopt,
            tr("The page nests its markup more than %1 levels deep, so it cannot be read.").arg(maximumMarkupDepth)};
    }
    if (std::optional<QString> text = extractMainText(page)) {
        return {std::move(text), {}};
    }
    logLine(QStringLiteral("Error(getUrlContents,parsing): the page has no body"));
    return {std::nullopt, tr("The page has no text to read.")};
}

// Far more than a page's address needs: past it the server redirects in a loop.
constexpr int maximumRedirects = 10;

// One page fetch on its way, across the redirects it follows.
struct Fetch {
    QNetworkAccessManager& network;
    QUrl typed; // the address the user gave: a redirect's reach is weighed against it, and log lines name it
    UrlFetchLimits limits;
    QDeadlineTimer deadline;
    Promise promise;
    int redirects = 0;
};
using SharedFetch = std::shared_ptr<Fetch>;

void get(const SharedFetch& fetch, const QUrl& url);

// Where a redirect answer points; nothing when the answer is none.
std::optional<QUrl> redirectTarget(const QNetworkReply& reply)
{
    static const QList<int> redirects{301, 302, 303, 307, 308};
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!redirects.contains(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()) || target.isEmpty())
        return std::nullopt;
    return reply.url().resolved(target);
}

void refuseRedirect(Fetch& fetch, const QUrl& target)
{
    const QString shown = shownAddress(target);
    refuse(fetch.promise,
           QStringLiteral("Error(getUrlContents,redirect): %1 redirected to %2").arg(shownAddress(fetch.typed), shown),
           tr("The page redirected to %1, which is not fetched from this address (a redirect may not lead into "
              "this computer or its local network, nor from https to http). Give that address itself to "
              "memorize it.")
               .arg(shown));
}

// A redirect is followed while it stays on the reach of the address the user gave and keeps https, and until the
// chain grows too long. Qt does not follow them: with its user-verified policy, a chain of a few redirects ends
// with the placeholder status 100 and no error.
void follow(const SharedFetch& fetch, const QUrl& target)
{
    if (++fetch->redirects > maximumRedirects) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,redirect): %1 redirected more than %2 times")
                   .arg(shownAddress(fetch->typed))
                   .arg(maximumRedirects),
               failureBelowHttp(QNetworkReply::TooManyRedirectsError));
        return;
    }
    if (!isWebAddress(target) ||
        (fetch->typed.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))) {
        refuseRedirect(*fetch, target);
        return;
    }
    QHostInfo::lookupHost(fetch->typed.host(), &fetch->network, [fetch, target](const QHostInfo& origin) {
        const AddressReach allowed = innermostReachOf(origin.addresses());
        QHostInfo::lookupHost(target.host(), &fetch->network, [fetch, target, allowed](const QHostInfo& destination) {
            if (innermostReachOf(destination.addresses()) > allowed)
                refuseRedirect(*fetch, target);
            else
                get(fetch, target);
        });
    });
}

void readReply(QNetworkReply& reply, const SharedFetch& fetch)
{
    const QUrl& url = fetch->typed;
    const UrlFetchLimits& limits = fetch->limits;
    if (reply.property("quillworkTooLarge").toBool()) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,fetching): %1 is larger than %2 bytes")
                   .arg(shownAddress(url))
                   .arg(limits.maximumBytes),
               tr("The page is larger than %1 MB.").arg(limits.maximumBytes / (1024 * 1024)));
        return;
    }
    if (reply.property("quillworkTooSlow").toBool()) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,fetching): %1 took longer than %2 ms")
                   .arg(shownAddress(url))
                   .arg(limits.overallTimeoutMs),
               tr("The page took longer than %1 seconds to arrive.").arg(limits.overallTimeoutMs / 1000));
        return;
    }
    const QNetworkReply::NetworkError error = reply.error();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.toInt();
    if (!status.isValid() || (error != QNetworkReply::NoError && code >= 200 && code <= 299)) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,fetching): %1 (%2)")
                   .arg(shownAddress(url), networkFailureWords(error)),
               failureBelowHttp(error));
        return;
    }
    if (code < 200 || code > 299) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,response): HTTP %1 %2").arg(code).arg(shownAddress(url)),
               tr("The page could not be fetched: the server answered HTTP %1.").arg(code));
        return;
    }
    static const QStringList textTypes{QStringLiteral("text/plain"), QStringLiteral("text/html"),
                                       QStringLiteral("application/octet-stream")};
    const QString mediaType = bareMediaType(reply);
    if (mediaType.isEmpty() || !textTypes.contains(mediaType)) {
        const QString shown = mediaType.isEmpty() ? QStringLiteral("nil") : mediaType;
        refuse(fetch->promise, QStringLiteral("Error(getUrlContents,contentType): %1").arg(shown),
               mediaType.isEmpty()
                   ? tr("The page does not say what kind of content it holds, so it is not read.")
                   : tr("The page is of type %1; only text and HTML pages can be memorized.").arg(mediaType));
        return;
    }
    const QByteArray body = reply.readAll();
    QString charset = declaredCharset(reply);
    QStringDecoder decoder = !charset.isEmpty()                        ? QStringDecoder(charset.toLatin1().constData())
                             : mediaType == QLatin1String("text/html") ? QStringDecoder::decoderForHtml(body)
                                                                       : QStringDecoder(QStringDecoder::Utf8);
    if (charset.isEmpty()) {
        charset = QString::fromLatin1(decoder.name() ? decoder.name() : "UTF-8");
    }
    if (!decoder.isValid()) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,charset): %1 is not a known character set").arg(charset),
               tr("The page is written in the character set \"%1\", which cannot be read.").arg(charset));
        return;
    }
    QString page = decoder.decode(body);
    if (decoder.hasError()) {
        refuse(fetch->promise, QStringLiteral("Error(getUrlContents,charset): the page is not valid %1").arg(charset),
               tr("The page is not valid %1 text, so it cannot be read.").arg(charset));
        return;
    }
    // Parsing a large page is CPU work: keep it off the event loop.
    vectorvault::whenFinished(
        QtConcurrent::run(mainTextOf, std::move(page)), &fetch->network,
        [fetch](const QFuture<FetchedPage>& parsed) { vectorvault::settle(fetch->promise, parsed); });
}

void get(const SharedFetch& fetch, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(fetch->limits.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = fetch->network.get(request);
    const qint64 maximumBytes = fetch->limits.maximumBytes;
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
    // The transfer time-out only catches silence: a page sending a byte now and then needs an end of its own, which
    // its redirects count towards.
    QTimer::singleShot(std::max<qint64>(fetch->deadline.remainingTime(), 0), reply, [reply] {
        reply->setProperty("quillworkTooSlow", true);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, fetch] {
        reply->deleteLater();
        if (const std::optional<QUrl> target = redirectTarget(*reply);
            target && reply->error() == QNetworkReply::NoError)
            follow(fetch, *target);
        else
            readReply(*reply, fetch);
    });
}

} // namespace

QFuture<FetchedPage> fetchPage(QNetworkAccessManager& network, const QUrl& url, UrlFetchLimits limits)
{
    auto fetch =
        std::make_shared<Fetch>(Fetch{network, url, limits, QDeadlineTimer(limits.overallTimeoutMs), Promise(), 0});
    fetch->promise.start();
    QFuture<FetchedPage> future = fetch->promise.future();
    if (!isWebAddress(url)) {
        refuse(fetch->promise,
               QStringLiteral("Error(getUrlContents,fetching): %1 (only http and https addresses are fetched)")
                   .arg(shownAddress(url)),
               tr("Only http and https addresses can be fetched."));
        return future;
    }
    get(fetch, url);
    return future;
}

QFuture<std::optional<QString>> getUrlContents(QNetworkAccessManager& network, const QUrl& url, UrlFetchLimits limits)
{
    return vectorvault::continueOn(&network, fetchPage(network, url, limits)).then([](const FetchedPage& page) {
        return page.text;
    });
}

} // namespace quillwork
