#pragma once

#include <QAccessibleWidget>
#include <QElapsedTimer>

namespace quillwork::testing {

class LateSelectionLineEdit;

// The accessible object of a LateSelectionLineEdit: its text as it stands, its selection only once the field's
// delay has passed since the first ask for it, that first ask answered after the field's answer delay. Install
// create() as an accessibility factory.
class LateSelectionAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LateSelectionAccessible(LateSelectionLineEdit* field);

    static QAccessibleInterface* create(const QString& className, QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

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
    LateSelectionLineEdit* field() const;
    // Whether the selection is told yet; the first call starts the delay.
    bool tellsSelection() const;

    mutable QElapsedTimer m_sinceFirstAsk;
};

} // namespace quillwork::testing
