#pragma once

#include <QMap>
#include <QWidget>

class QLabel;

namespace quillwork::testing {

// A read-only page, as a browser shows one to the accessibility bus: its text holds an object character (U+FFFC)
// for every object embedded in it. In the text it is made from, "{words}" is an object that shows those words (a
// label, the child of the page at that character) and "{}" an object character with no object to be found behind
// it (as an image in a Qt rich text). Its accessible object is ObjectTextPageAccessible; the selection is a range
// of its text, cut at its end.
class ObjectTextPage final : public QWidget {
    Q_OBJECT

public:
    ObjectTextPage(const QString& markedText, int selectionStart, int selectionEnd, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    // The label that the object character at this offset stands for; null for any other character.
    QLabel* objectAt(int offset) const { return m_objects.value(offset); }

private:
    QString m_text;
    QMap<int, QLabel*> m_objects;
    int m_selectionStart;
    int m_selectionEnd;
};

} // namespace quillwork::testing
