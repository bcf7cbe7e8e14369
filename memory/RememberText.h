#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace quillwork {

class SimilarityIndexController;

// Memorizes a text that no window shows (what the screen captures read) and saves the memory: the future ends on
// the main thread with none once the text is in the memory file, or with what the user is told when nothing was
// remembered (nothing to store, no embedding, no memory) or the save failed. A text the memory already holds counts
// as remembered.
QFuture<std::optional<QString>> rememberText(SimilarityIndexController& memory, const QString& text,
                                             const QString& source);

} // namespace quillwork
