#pragma once

#include "services/platform/SelectedTextBackend.h"
#include "services/platform/linux/AtspiSelectedTextBackend.h"

#include <QObject>

#include <memory>

namespace quillwork {

class X11SelectionPaste;

// The selected text of the desktop by the best road each application allows: in place through the accessibility
// bus where its text is writable; read from the PRIMARY selection and pasted over where it is only readable or not
// exposed at all (Firefox, Chromium, KDE's editor, LibreOffice across paragraphs); only offered on the clipboard
// where typing is not possible (terminals, read-only texts).
class DesktopSelectedTextBackend final : public QObject, public SelectedTextBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopSelectedTextBackend)

public:
    explicit DesktopSelectedTextBackend(QObject* parent = nullptr);
    ~DesktopSelectedTextBackend() override;

    QFuture<std::optional<TextSelection>> readSelection() override;
    QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) override;

private:
    std::optional<TextSelection> chooseSelection(quint32 window, const AtspiFocus& focus) const;

    AtspiSelectedTextBackend m_accessibility;
    // Null without X11.
    std::unique_ptr<X11SelectionPaste> m_paste;
};

} // namespace quillwork
