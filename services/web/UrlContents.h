#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// The limits of a page fetch: a page that sends nothing for longer than the transfer time-out, takes longer than
// the overall time-out in all, or is larger, is dropped.
struct UrlFetchLimits {
    int transferTimeoutMs = 30'000;
    qint64 maximumBytes = 10 * 1024 * 1024;
    int overallTimeoutMs = 120'000;
};

// A fetched page's main text, or why there is none in words for the user.
struct FetchedPage {
    std::optional<QString> text;
    QString failure;
};

// The program's one download of a web page: an http or https address, a 2xx answer of type "text/plain",
// "text/html" or "application/octet-stream" in the character set it declares (UTF-8 when it declares none). Gives
// the page's main text (extractMainText), or why there is none, after logging it. Up to ten redirects in a row are
// followed, except from https to http, and except into the loopback or a private network from an address outside
// it: only an address the user gave reaches those. Runs on the calling thread's event loop; the markup is read on a
// worker thread.
QFuture<FetchedPage> fetchPage(QNetworkAccessManager& network, const QUrl& url, UrlFetchLimits limits = {});
// fetchPage's text alone.
QFuture<std::optional<QString>> getUrlContents(QNetworkAccessManager& network, const QUrl& url,
                                               UrlFetchLimits limits = {});

} // namespace quillwork
