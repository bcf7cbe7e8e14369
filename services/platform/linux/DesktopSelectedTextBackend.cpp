#include "services/platform/linux/DesktopSelectedTextBackend.h"

#include "services/platform/linux/WindowSelectionElement.h"
#include "services/platform/linux/X11SelectionPaste.h"

#include <QPromise>
#include <QTimer>

namespace quillwork {

namespace {
constexpr int accessibilityWaitMs = 1000;
} // namespace

DesktopSelectedTextBackend::DesktopSelectedTextBackend(QObject* parent)
    : QObject(parent)
    , m_paste(X11SelectionPaste::createWhereSupported())
{}

DesktopSelectedTextBackend::~DesktopSelectedTextBackend() = default;

QFuture<std::optional<TextSelection>> DesktopSelectedTextBackend::readSelection()
{
    if (!m_paste) {
        return m_accessibility.readSelection();
    }
    // The window the user works in now, at the key press; only its application is asked.
    const quint32 window = m_paste->activeWindow();
    auto promise = std::make_shared<QPromise<std::optional<TextSelection>>>();
    QFuture<std::optional<TextSelection>> result = promise->future();
    promise->start();
    auto settled = std::make_shared<bool>(false);
    const auto settle = [this, window, promise, settled](const AtspiFocus& focus) {
        if (*settled) {
            return;
        }
        *settled = true;
        promise->addResult(chooseSelection(window, focus));
        promise->finish();
    };
    m_accessibility.readFocus(m_paste->processOf(window)).then(this, settle);
    // A busy application (a browser on a loaded machine) can keep its accessibility answers for seconds: where it
    // holds the X selection, that decides alone, and the answer is pasted.
    QTimer::singleShot(accessibilityWaitMs, this, [this, window, settle] {
        if (m_paste->primaryTextOf(window)) {
            settle(AtspiFocus{});
        }
    });
    return result;
}

std::optional<TextSelection> DesktopSelectedTextBackend::chooseSelection(quint32 window, const AtspiFocus& focus) const
{
    const std::optional<QString> primary = m_paste->primaryTextOf(window);
    const bool typingTakesNoText = focus.readOnly || m_paste->isTerminal(window);
    const TextSelection::Road pasteRoad =
        typingTakesNoText ? TextSelection::Road::clipboard : TextSelection::Road::paste;
    const auto fromPrimary = [&] {
        return TextSelection{std::make_shared<WindowSelectionElement>(window, std::nullopt), 0, 0, *primary, pasteRoad};
    };
    if (focus.selection) {
        // The accessible range holds only part of the selection (LibreOffice across paragraphs), or the
        // application reports it wrongly (Chromium): the X selection is what the user selected.
        const bool primaryKnowsBetter = primary && *primary != focus.selection->text &&
                                        (primary->contains(focus.selection->text) || !focus.trustsSelectionOffsets);
        if (primaryKnowsBetter) {
            return fromPrimary();
        }
        TextSelection selection = *focus.selection;
        selection.element = std::make_shared<WindowSelectionElement>(window, focus.selection);
        if (typingTakesNoText) {
            selection.road = TextSelection::Road::clipboard;
        }
        return selection;
    }
    // A focused text that says it holds no selection is believed over a selection the application left behind.
    if (focus.textWithoutSelection || !primary) {
        return std::nullopt;
    }
    return fromPrimary();
}

QFuture<SelectedTextBackend::WriteResult> DesktopSelectedTextBackend::replaceSelection(const TextSelection& selection,
                                                                                       const QString& replacement)
{
    const auto* element = dynamic_cast<const WindowSelectionElement*>(selection.element.get());
    if (!element) {
        // Read by the accessibility bus alone.
        return m_accessibility.replaceSelection(selection, replacement);
    }
    switch (selection.road) {
    case TextSelection::Road::clipboard:
        return QtFuture::makeReadyFuture(WriteResult::readOnly);
    case TextSelection::Road::paste:
        if (!m_paste) {
            return QtFuture::makeReadyFuture(WriteResult::failed);
        }
        return m_paste->paste(element->window(), selection.text, replacement);
    case TextSelection::Road::inPlace:
        break;
    }
    if (!element->accessibleSelection()) {
        return QtFuture::makeReadyFuture(WriteResult::failed);
    }
    return m_accessibility.replaceSelection(*element->accessibleSelection(), replacement);
}

} // namespace quillwork
