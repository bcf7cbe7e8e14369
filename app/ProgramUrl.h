#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

namespace quillwork::programUrl {

// The program's own URL scheme, which its launcher entry registers with the desktop ("x-scheme-handler/quillwork").
inline constexpr char scheme[] = "quillwork";
// A longer text handed to the program is not one of its URLs.
inline constexpr qsizetype maximumLength = 8192;

// The URL when `text` is a valid URL of the program's scheme of at most maximumLength characters.
std::optional<QUrl> parse(const QString& text);

// The first command-line argument (after the program's name) that is one of the program's URLs: the launcher
// entry passes the URL the desktop opens as an argument.
std::optional<QUrl> fromArguments(const QStringList& arguments);

} // namespace quillwork::programUrl
