#include "memory/MemorizeInput.h"

#include "services/text/TextUtilities.h"
#include "services/web/AddressReach.h"

#include <QRegularExpression>
#include <QUrl>

namespace quillwork {

namespace {

bool hasScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // "localhost:8080/page" and "example.org:8443" start like a scheme but are a host and its port.
    static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9.-]+:\\d+(/|$)"));
    return scheme.match(address).hasMatch() && !hostAndPort.match(address).hasMatch();
}

} // namespace

bool MemorizeInput::isLoneWebAddress(const QString& text)
{
    static const QRegularExpression webAddress(QStringLiteral("^(https?://|www\\.)\\S+$"));
    return webAddress.match(text).hasMatch();
}

MemorizeInput MemorizeInput::of(const QString& typedText, const QString& addressField)
{
    MemorizeInput input{typedText, addressField.trimmed()};
    if (input.address.isEmpty() && isLoneWebAddress(typedText.trimmed())) {
        input.address = typedText.trimmed();
        input.text.clear();
    }
    // Words with blanks between are no address to complete: they stay as typed.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    if (!input.address.isEmpty() && !hasScheme(input.address) && !input.address.contains(blank)) {
        // A scheme-relative address ("//example.org") has its slashes already.
        if (!input.address.startsWith(QLatin1String("//")))
            input.address.prepend(QStringLiteral("//"));
        // A server on this machine is one the user runs, and those seldom speak TLS.
        const bool local = namesLoopback(QUrl(QStringLiteral("http:") + input.address).host());
        input.address.prepend(local ? QStringLiteral("http:") : QStringLiteral("https:"));
    }
    return input;
}

QString MemorizeInput::textToStore(const std::optional<QString>& pageText) const
{
    const QString typed = trimTrailingWhitespace(text);
    if (!pageText) {
        return typed;
    }
    return typed + QStringLiteral("\nREFERENCE URL: ") + address + QStringLiteral("\nURL CONTENT:\n") + *pageText;
}

} // namespace quillwork
