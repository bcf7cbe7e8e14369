// The application the user works in, for end-to-end tests: a window with one focused text field holding a text and
// a selection. It prints "ready" once the field has the focus, and "text: <text>" on every change.
//
//   qt_text_target [--multiline] [--read-only] [--in-tabs] [--focus-button] [--own-clipboard]
//                  [--late-selection <ms>] [--slow-answer <ms>] [--objects] [--hidden] [--drops-paste]
//                  [--reads-paste-twice]
//                  <text> <selection start> <selection end>
//
// --in-tabs puts the field on the page of a tab widget, whose page tab is FOCUSED beside the field;
// --own-clipboard puts a text, an HTML text and a format of its own on the clipboard and keeps serving them, and
// reads every clipboard that comes after it; --late-selection makes the line edit's accessible object tell its
// selection only <ms> after it was first asked for it, as Firefox does just after it started; --slow-answer makes
// the line edit's accessible object answer the first ask for its selection only after <ms>, as a busy browser
// does, with the selection in PRIMARY as well; --objects shows a
// read-only page whose text holds object characters, as browsers show a page (see ObjectTextPage); --hidden shows
// the field on the accessibility bus as a pane without its text, and its selection as PRIMARY alone, as Chromium
// shows its pages and their fields without its renderer's accessibility: read-only, it then reads the clipboard at
// Ctrl+V and takes nothing from it, as a page's paste event does; --drops-paste makes the field ignore Ctrl+V
// without reading the clipboard, as a field that takes no paste; --reads-paste-twice makes it read the clipboard at
// Ctrl+V and paste what it reads there 150 ms later, as Chromium does.
#include "tests/support/LateSelectionAccessible.h"
#include "tests/support/LateSelectionLineEdit.h"
#include "tests/support/ObjectTextPage.h"
#include "tests/support/ObjectTextPageAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A text field's accessible object, hidden: a pane that says nothing of its text.
QAccessibleInterface* paneWithoutText(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || (className != QLatin1String("QLineEdit") && className != QLatin1String("QPlainTextEdit"))) {
        return nullptr;
    }
    return new QAccessibleWidget(widget, QAccessible::Pane);
}

// What a field does at the paste key instead of pasting at once: read the clipboard and take nothing (a page's
// paste event), take nothing without reading, or read it, then read it again a moment later and paste that (Chromium:
// its paste event, then the edit).
class PasteKeyHandler final : public QObject {
public:
    enum class Kind { readsAndTakesNothing, takesNothing, readsTwice };

    PasteKeyHandler(Kind kind, QWidget* field)
        : QObject(field)
        , m_kind(kind)
        , m_field(field)
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            return QObject::eventFilter(watched, event);
        }
        if (m_kind != Kind::takesNothing) {
            QApplication::clipboard()->text();
        }
        if (m_kind == Kind::readsTwice) {
            QTimer::singleShot(150, m_field, [field = m_field] {
                const QString text = QApplication::clipboard()->text();
                if (auto* lineEdit = qobject_cast<QLineEdit*>(field)) {
                    lineEdit->insert(text);
                } else if (auto* editor = qobject_cast<QPlainTextEdit*>(field)) {
                    editor->insertPlainText(text);
                }
            });
        }
        return true;
    }

private:
    Kind m_kind;
    QWidget* m_field;
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("multiline"), QStringLiteral("A plain-text editor instead of a line edit.")});
    parser.addOption({QStringLiteral("focus-button"), QStringLiteral("Focus a button, not the text field.")});
    parser.addOption({QStringLiteral("read-only"), QStringLiteral("The field cannot be typed into.")});
    parser.addOption({QStringLiteral("in-tabs"), QStringLiteral("The field sits on a tab page.")});
    parser.addOption({QStringLiteral("own-clipboard"), QStringLiteral("Own the clipboard with three formats.")});
    parser.addOption({QStringLiteral("objects"), QStringLiteral("A page with objects in its text: {words}, {}.")});
    parser.addOption({QStringLiteral("hidden"), QStringLiteral("The field's text is not on the accessibility bus.")});
    parser.addOption({QStringLiteral("drops-paste"), QStringLiteral("The field ignores Ctrl+V.")});
    parser.addOption(
        {QStringLiteral("reads-paste-twice"),
         QStringLiteral("The field reads the clipboard at Ctrl+V, and pastes what it reads again later.")});
    const QCommandLineOption lateSelection(QStringLiteral("late-selection"),
                                           QStringLiteral("Tell the selection this long after the first ask."),
                                           QStringLiteral("ms"));
    parser.addOption(lateSelection);
    const QCommandLineOption slowAnswer(QStringLiteral("slow-answer"),
                                        QStringLiteral("Answer the first ask for the selection this late."),
                                        QStringLiteral("ms"));
    parser.addOption(slowAnswer);
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The field's text."));
    parser.addPositionalArgument(QStringLiteral("start"), QStringLiteral("Selection start."));
    parser.addPositionalArgument(QStringLiteral("end"), QStringLiteral("Selection end."));
    parser.process(application);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 3) {
        parser.showHelp(2);
    }
    const QString text = arguments[0];
    const int start = arguments[1].toInt();
    const int end = arguments[2].toInt();
    if (parser.isSet(QStringLiteral("hidden"))) {
        QAccessible::installFactory(&paneWithoutText);
    }

    QTextStream out(stdout);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillwork test target"));
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("A button"), &window);
    QWidget* field = nullptr;
    if (parser.isSet(QStringLiteral("objects"))) {
        QAccessible::installFactory(&quillwork::testing::ObjectTextPageAccessible::create);
        field = new quillwork::testing::ObjectTextPage(text, start, end, &window);
    } else if (parser.isSet(QStringLiteral("multiline"))) {
        auto* editor = new QPlainTextEdit(text, &window);
        editor->setReadOnly(parser.isSet(QStringLiteral("read-only")));
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QObject::connect(editor, &QPlainTextEdit::textChanged, &application,
                         [editor, &out] { out << "text: " << editor->toPlainText() << Qt::endl; });
        field = editor;
    } else {
        QLineEdit* lineEdit = nullptr;
        if (parser.isSet(lateSelection) || parser.isSet(slowAnswer)) {
            QAccessible::installFactory(&quillwork::testing::LateSelectionAccessible::create);
            lineEdit = new quillwork::testing::LateSelectionLineEdit(text, parser.value(lateSelection).toInt(),
                                                                     parser.value(slowAnswer).toInt(), &window);
        } else {
            lineEdit = new QLineEdit(text, &window);
        }
        lineEdit->setReadOnly(parser.isSet(QStringLiteral("read-only")));
        lineEdit->setSelection(start, end - start);
        QObject::connect(lineEdit, &QLineEdit::textChanged, &application,
                         [&out](const QString& changed) { out << "text: " << changed << Qt::endl; });
        field = lineEdit;
    }
    if (parser.isSet(QStringLiteral("in-tabs"))) {
        // On a page of its own, the field lies deeper than the page tab.
        auto* tabs = new QTabWidget(&window);
        auto* page = new QWidget(tabs);
        (new QVBoxLayout(page))->addWidget(field);
        tabs->addTab(page, QStringLiteral("Page"));
        layout->addWidget(tabs);
    } else {
        layout->addWidget(field);
    }
    if (parser.isSet(QStringLiteral("own-clipboard"))) {
        auto* content = new QMimeData;
        content->setText(QStringLiteral("the user's own text"));
        content->setHtml(QStringLiteral("<b>the user's</b> own text"));
        content->setData(QStringLiteral("application/x-quillwork-test"), QByteArray("\x01\x02 bytes", 8));
        QApplication::clipboard()->setMimeData(content);
        // As browsers do: read every new clipboard at once, long before any paste.
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, &application,
                         [] { QApplication::clipboard()->text(); });
    }
    if (parser.isSet(QStringLiteral("hidden")) && parser.isSet(QStringLiteral("read-only"))) {
        field->installEventFilter(new PasteKeyHandler(PasteKeyHandler::Kind::readsAndTakesNothing, field));
    }
    if (parser.isSet(QStringLiteral("drops-paste"))) {
        field->installEventFilter(new PasteKeyHandler(PasteKeyHandler::Kind::takesNothing, field));
    }
    if (parser.isSet(QStringLiteral("reads-paste-twice"))) {
        field->installEventFilter(new PasteKeyHandler(PasteKeyHandler::Kind::readsTwice, field));
    }
    layout->addWidget(button);
    window.resize(500, 200);
    window.show();
    window.activateWindow();
    QWidget* focusTarget = parser.isSet(QStringLiteral("focus-button")) ? static_cast<QWidget*>(button) : field;
    focusTarget->setFocus();

    // "ready" once the window is active and the target has the focus, which the window manager grants a moment
    // after the window is shown.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (window.isActiveWindow() && focusTarget->hasFocus()) {
            poll.stop();
            if (parser.isSet(QStringLiteral("hidden")) || parser.isSet(slowAnswer)) {
                QApplication::clipboard()->setText(text.mid(start, end - start), QClipboard::Selection);
            }
            out << "ready" << Qt::endl;
        } else {
            window.activateWindow();
            focusTarget->setFocus();
        }
    });
    poll.start(50);
    return application.exec();
}
