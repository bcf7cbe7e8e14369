#pragma once

#include <QUrl>

namespace quillwork {

// Whether an address is one the program fetches or opens: http or https with a host.
bool isWebAddress(const QUrl& url);

// Opens a web address with the desktop's default handler. Any other kind of address (file:, javascript:, a custom
// scheme that would start another program) is refused and logged; returns whether it was opened.
bool openWebLink(const QUrl& url);

} // namespace quillwork
