#pragma once

#include <QString>

namespace quillwork {

// The text as a Qt menu item or button must be given to show it literally: a single "&" would mark the next
// letter as the keyboard mnemonic and vanish from the label ("Enhance grammar & spelling").
QString menuLabel(const QString& text);

} // namespace quillwork
