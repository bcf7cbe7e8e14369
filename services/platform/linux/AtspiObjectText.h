#pragma once

#include "services/platform/linux/AtspiTextUnits.h"

#include <QDeadlineTimer>
#include <QString>

#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

namespace quillwork {

// The text of a range of an accessible text in which object characters (U+FFFC) stand for the objects embedded
// there (a web page's headings and paragraphs, a link in a paragraph): each is read as the text of its object,
// found through the hypertext interface or as the child at that character, and a block (a heading, a paragraph)
// stands on lines of its own. Runs on the AT-SPI thread.
//
// text: what the range that begins at start holds, as the user sees it. None when an object cannot be found or
// read (a call fails; the objects nest too deep, are too many, hold too much text or take too long to read before
// the deadline), or when they show no words at all (an image without a description).
std::optional<QString> readEmbeddedObjects(AtspiAccessible* accessible, int start, const QString& text,
                                           const AtspiTextUnits& units, QDeadlineTimer deadline);

} // namespace quillwork
