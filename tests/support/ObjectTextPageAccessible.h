#pragma once

#include <QAccessibleWidget>

namespace quillwork::testing {

class ObjectTextPage;

// The accessible object of an ObjectTextPage: a read-only document whose text holds object characters, with the
// page's labels as children, each where its character is. Install create() as an accessibility factory.
class ObjectTextPageAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ObjectTextPageAccessible(ObjectTextPage* page);

    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    ObjectTextPage* page() const;
};

} // namespace quillwork::testing
