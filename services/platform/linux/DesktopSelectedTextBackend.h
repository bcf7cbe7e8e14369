#pragma once

#include "services/platform/SelectedTextBackend.h"
#include "services/platform/linux/AtspiSelectedTextBackend.h"
#include "services/platform/linux/PrimarySelectionState.h"

#include <QObject>

#include <memory>

namespace quillwork {

class WindowSelectionElement;
class X11SelectionPaste;

// The selected text of the desktop by the best road each application allows. The selection is read through the
// accessibility bus, or from the PRIMARY selection where that bus does not show it (or shows it wrongly); PRIMARY
// counts only when it was set after the user's last press, since applications keep it after the selection is
// gone. The answer is pasted over the selection, one edit that one undo takes back, where the place takes typed
// text; it is only offered on the clipboard where typing is not possible (terminals, read-only texts, a page), and
// left there after the paste where the application does not show which it is.
// Without X11 the accessibility bus writes it in place.
class DesktopSelectedTextBackend final : public QObject, public SelectedTextBackend {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopSelectedTextBackend)

public:
    explicit DesktopSelectedTextBackend(QObject* parent = nullptr);
    ~DesktopSelectedTextBackend() override;

    QFuture<SelectionRead> readSelection() override;
    QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) override;

private:
    struct PendingRead;
    void settleWhenKnown(const std::shared_ptr<PendingRead>& read);
    SelectionRead chooseSelection(quint32 window, const AtspiFocus& focus, const PrimarySelection& primary) const;
    QFuture<bool> stillSelected(const std::shared_ptr<const WindowSelectionElement>& element);

    AtspiSelectedTextBackend m_accessibility;
    // Null without X11.
    std::unique_ptr<X11SelectionPaste> m_paste;
};

} // namespace quillwork
