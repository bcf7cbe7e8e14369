#include "services/network/ShownAddress.h"

namespace quillwork {

namespace {

// Far longer than a server's address: a setting holding a pasted page stays a line.
constexpr qsizetype longestShown = 256;

// Where the server part of a typed address begins: after its scheme and the slashes that follow, as many as were
// typed. A word and a colon without a slash ("localhost:11434", "user:password@host") is no scheme.
qsizetype serverStart(QStringView text)
{
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (text.isEmpty() || !isLetter(text.front()))
        return 0;
    qsizetype end = 1;
    while (end < text.size() &&
           (isLetter(text.at(end)) || text.at(end).isDigit() || QStringView(u"+.-").contains(text.at(end))))
        ++end;
    if (!text.mid(end).startsWith(QLatin1String(":/")))
        return 0;
    ++end;
    while (end < text.size() && text.at(end) == u'/')
        ++end;
    return end;
}

qsizetype indexOfAny(QStringView text, QStringView characters, qsizetype from)
{
    while (from < text.size() && !characters.contains(text.at(from)))
        ++from;
    return from;
}

} // namespace

QString shownAddress(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QString shownAddress(const QString& typed)
{
    // Read on the raw text: QUrl ends the server part at a password's "/", "?" or "#" and shows the rest of it.
    const QString text = typed.trimmed();
    const qsizetype start = serverStart(text);
    const qsizetype at = text.lastIndexOf(u'@');
    const qsizetype hostStart = at >= 0 ? at + 1 : start;
    const qsizetype pathStart = indexOfAny(text, u"/?#", hostStart);
    const qsizetype pathEnd = indexOfAny(text, u"?#", pathStart);
    const QString shown = text.left(start) + text.mid(hostStart, pathEnd - hostStart);
    if (shown.size() <= longestShown)
        return shown;
    const qsizetype cut = shown.at(longestShown - 2).isHighSurrogate() ? longestShown - 2 : longestShown - 1;
    return shown.left(cut) + QChar(0x2026);
}

} // namespace quillwork
