#include "services/platform/linux/DesktopSelectedTextBackend.h"

#include "base/Log.h"
#include "services/platform/linux/WindowSelectionElement.h"
#include "services/platform/linux/X11SelectionPaste.h"
#include "vectorvault/Continuation.h"

#include <QPromise>
#include <QTimer>

namespace quillwork {

namespace {
// PRIMARY's text without the object characters (U+FFFC) that its owner puts where it gives no text (Chromium: a form
// field, an image); none when nothing else is left.
std::optional<QString> wordsOfPrimary(const std::optional<QString>& text)
{
    if (!text || !text->contains(QChar::ObjectReplacementCharacter)) {
        return text;
    }
    const QString words = QString(*text).remove(QChar::ObjectReplacementCharacter);
    return words.trimmed().isEmpty() ? std::nullopt : std::optional(words);
}

// A paste is one edit everywhere; an edit through the accessibility bus is two undo steps in most toolkits and
// clears the undo history of Qt's line edit. Where the application is on the bus but does not show whether the place
// takes text (Chromium keeps its pages off the bus unless told otherwise), the paste may fall on a page that ignores
// it, and a browser fetches the text all the same: the answer stays on the clipboard too. Where the application is
// not on the bus at all, its fetch of the pasted text is the witness of the paste. An application that did not
// answer in time said nothing of the place: a slow answer is no sign of a page, and most places a selection is
// cleaned in take typing.
TextSelection::Road roadFor(AtspiFocus::Typing typing, bool terminal)
{
    if (terminal) {
        return TextSelection::Road::clipboard;
    }
    switch (typing) {
    case AtspiFocus::Typing::takesText:
    case AtspiFocus::Typing::offTheBus:
    case AtspiFocus::Typing::noAnswer:
        return TextSelection::Road::paste;
    case AtspiFocus::Typing::takesNoText:
        return TextSelection::Road::clipboard;
    case AtspiFocus::Typing::unknown:
        break;
    }
    return TextSelection::Road::pasteUnconfirmed;
}
AtspiFocus unanswered()
{
    AtspiFocus focus;
    focus.typing = AtspiFocus::Typing::noAnswer;
    return focus;
}

} // namespace

struct DesktopSelectedTextBackend::PendingRead {
    quint32 window = 0;
    QPromise<SelectionRead> promise;
    std::optional<AtspiFocus> focus;
    std::optional<PrimarySelection> primary;
    bool longWaitOver = false;
    bool settled = false;
};

DesktopSelectedTextBackend::DesktopSelectedTextBackend(QObject* parent)
    : QObject(parent)
    , m_paste(X11SelectionPaste::createWhereSupported())
{}

DesktopSelectedTextBackend::~DesktopSelectedTextBackend() = default;

QFuture<SelectionRead> DesktopSelectedTextBackend::readSelection()
{
    if (!m_paste) {
        return m_accessibility.readSelection();
    }
    auto read = std::make_shared<PendingRead>();
    // The window the user works in now, at the key press; only its application is asked.
    read->window = m_paste->activeWindow();
    QFuture<SelectionRead> result = read->promise.future();
    read->promise.start();
    vectorvault::continueOn(this, m_accessibility.readFocus(m_paste->processOf(read->window)))
        .then([this, read](const AtspiFocus& focus) {
            read->focus = focus;
            settleWhenKnown(read);
        })
        .onCanceled([this, read] {
            read->focus = unanswered();
            settleWhenKnown(read);
        });
    vectorvault::continueOn(this, m_paste->primarySelectionOf(read->window))
        .then([this, read](const PrimarySelection& primary) {
            read->primary = primary;
            settleWhenKnown(read);
        })
        .onCanceled([this, read] {
            read->primary = PrimarySelection{};
            settleWhenKnown(read);
        });
    // The accessibility bus confirms the selection where PRIMARY does not, and says in any case whether the place
    // takes typed text, within its look-up's bound: a busy application (a browser on a loaded machine) can keep its
    // answers for seconds.
    QTimer::singleShot(AtspiSelectedTextBackend::lookUpBoundMs, this, [this, read] {
        read->longWaitOver = true;
        settleWhenKnown(read);
    });
    return result;
}

void DesktopSelectedTextBackend::settleWhenKnown(const std::shared_ptr<PendingRead>& read)
{
    if (read->settled || !read->primary) {
        return;
    }
    if (!read->focus && !read->longWaitOver) {
        return;
    }
    read->settled = true;
    if (!read->focus) {
        read->focus = unanswered();
    }
    if (read->focus->typing == AtspiFocus::Typing::noAnswer) {
        logLine(
            QStringLiteral("=> selected text: the application did not answer on the accessibility bus within %1 ms; "
                           "its place counts as a text field")
                .arg(AtspiSelectedTextBackend::lookUpBoundMs));
    }
    read->promise.addResult(chooseSelection(read->window, *read->focus, *read->primary));
    read->promise.finish();
}

SelectionRead DesktopSelectedTextBackend::chooseSelection(quint32 window, const AtspiFocus& focus,
                                                          const PrimarySelection& primary) const
{
    // A selection shown as objects whose text cannot be read is none to send, whatever PRIMARY holds: at best what
    // the application makes of those objects (a blank for an image).
    if (focus.selectionUnreadable) {
        return SelectionRead{std::nullopt, true};
    }
    const TextSelection::Road road = roadFor(focus.typing, m_paste->isTerminal(window));
    const auto elementWith = [&](std::optional<TextSelection> accessibleSelection) {
        return std::make_shared<WindowSelectionElement>(window, primary.state, std::move(accessibleSelection));
    };
    const std::optional<QString> primaryText = wordsOfPrimary(primary.text);
    if (focus.selection) {
        // The accessible range holds only part of the selection (LibreOffice across paragraphs), or the
        // application reports it wrongly (Chromium): the X selection is what the user selected.
        const bool primaryKnowsBetter = primaryText && *primaryText != focus.selection->text &&
                                        (primaryText->contains(focus.selection->text) || !focus.trustsSelectionOffsets);
        if (primaryKnowsBetter) {
            return SelectionRead{TextSelection{elementWith(std::nullopt), 0, 0, *primaryText, road}};
        }
        TextSelection selection = *focus.selection;
        selection.element = elementWith(focus.selection);
        selection.road = road;
        return SelectionRead{selection};
    }
    // A focused text that says it holds no selection is believed over PRIMARY; a PRIMARY that the user may have
    // left behind is no selection.
    if (focus.textWithoutSelection || !primary.text) {
        return SelectionRead{};
    }
    if (!primaryText) {
        return SelectionRead{std::nullopt, true};
    }
    return SelectionRead{TextSelection{elementWith(std::nullopt), 0, 0, *primaryText, road}};
}

QFuture<SelectedTextBackend::WriteResult> DesktopSelectedTextBackend::replaceSelection(const TextSelection& selection,
                                                                                       const QString& replacement)
{
    auto element = std::dynamic_pointer_cast<const WindowSelectionElement>(selection.element);
    if (!element) {
        // Read by the accessibility bus alone.
        return m_accessibility.replaceSelection(selection, replacement);
    }
    switch (selection.road) {
    case TextSelection::Road::clipboard:
        return QtFuture::makeReadyFuture(WriteResult::readOnly);
    case TextSelection::Road::paste:
    case TextSelection::Road::pasteUnconfirmed:
        if (!m_paste) {
            return QtFuture::makeReadyFuture(WriteResult::failed);
        }
        return m_paste->paste(element->window(), replacement,
                              selection.road == TextSelection::Road::paste ? X11SelectionPaste::Place::takesText
                                                                           : X11SelectionPaste::Place::unconfirmed,
                              [this, element] { return stillSelected(element); });
    case TextSelection::Road::inPlace:
        break;
    }
    if (!element->accessibleSelection()) {
        return QtFuture::makeReadyFuture(WriteResult::failed);
    }
    return m_accessibility.replaceSelection(*element->accessibleSelection(), replacement);
}

QFuture<bool> DesktopSelectedTextBackend::stillSelected(const std::shared_ptr<const WindowSelectionElement>& element)
{
    const PrimarySelectionState atRead = element->primaryAtRead();
    if (atRead.watching) {
        // Nothing pressed and PRIMARY untouched since the read: the selection stands as it was.
        return vectorvault::continueOn(this, m_paste->primaryState()).then([atRead](const PrimarySelectionState& now) {
            return now.unchangedSince(atRead);
        });
    }
    // Without a witness of the user's presses, the accessibility bus must still show the same selection.
    if (!element->accessibleSelection()) {
        return QtFuture::makeReadyFuture(false);
    }
    const TextSelection expected = *element->accessibleSelection();
    return vectorvault::continueOn(this, m_accessibility.readFocus(m_paste->processOf(element->window())))
        .then([expected](const AtspiFocus& focus) {
            return focus.selection && focus.selection->start == expected.start &&
                   focus.selection->end == expected.end && focus.selection->text == expected.text;
        });
}

} // namespace quillwork
