#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace quillwork {

// The limits of a page fetch: a page that takes longer or is larger is dropped.
struct UrlFetchLimits {
    int transferTimeoutMs = 30'000;
    qint64 maximumBytes = 10 * 1024 * 1024;
};

// The program's one download of a web page: an http or https address, a 2xx answer of type "text/plain",
// "text/html" or "application/octet-stream" in UTF-8. Gives the page's main text (extractMainText), or none after
// logging why. Runs on the calling thread's event loop; the markup is read on a worker thread.
QFuture<std::optional<QString>> getUrlContents(QNetworkAccessManager& network, const QUrl& url,
                                               UrlFetchLimits limits = {});

} // namespace quillwork
