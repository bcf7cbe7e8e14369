#pragma once

#include "services/platform/SelectedTextBackend.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace quillwork {

// The selection of the application the user works in, for one clean-text run: reads it, remembers where it was,
// and writes an answer back there. Lives on the main thread; the reading and writing happen off it.
class SystemTextService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemTextService)

public:
    explicit SystemTextService(SelectedTextBackend& backend, QObject* parent = nullptr);

    // The selected text, or none; on success the selection is remembered (replacing the one before).
    QFuture<std::optional<QString>> getSelectedText();
    // The last read found a selection, but its text cannot be read there.
    bool selectedTextUnreadable() const { return m_textUnreadable; }
    // The remembered selection, when a read succeeded.
    const std::optional<TextSelection>& selectedTextElement() const { return m_selection; }
    // Puts the text in place of the remembered selection, unless the user changed that text meanwhile.
    QFuture<SelectedTextBackend::WriteResult> replaceSelectedText(const QString& text);

private:
    SelectedTextBackend& m_backend;
    std::optional<TextSelection> m_selection;
    bool m_textUnreadable = false;
};

} // namespace quillwork
