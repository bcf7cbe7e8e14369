#pragma once

#include <QString>
#include <QUrl>

namespace quillwork {

// An address as a log line or a message may show it: without user name and password, query or fragment, which
// can carry secrets ("http://user:password@host:11434/?key=k" shows as "http://host:11434/"). Requests go to the
// address as the user gave it; only what people read goes through here.
QString shownAddress(const QUrl& url);
// The same for an address as typed in a setting, which may be no valid address at all: whatever stands before an
// "@" in its host part is left out all the same.
QString shownAddress(const QString& typed);

} // namespace quillwork
