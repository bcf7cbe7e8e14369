#pragma once

#include <QString>
#include <QUrl>

namespace quillwork {

// An address as a log line or a message may show it: without user name and password, query or fragment, which
// can carry secrets ("http://user:password@host:11434/?key=k" shows as "http://host:11434/"). Requests go to the
// address as the user gave it; only what people read goes through here.
QString shownAddress(const QUrl& url);
// The same for an address as typed in a setting, whatever its shape: a password with "/", "?" or "#" in it, a
// mistyped scheme ("http:/", "http:///") or none. Whatever stands before its last "@" is left out, so an "@" in a
// path or query hides what precedes it too: no reading of such text can tell those apart from a password.
QString shownAddress(const QString& typed);

} // namespace quillwork
