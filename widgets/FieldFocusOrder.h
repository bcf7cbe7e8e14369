#pragma once

#include <QObject>

namespace quillwork {

// Tells assistive technology that a one-line field has the focus before it tells what the field selected on taking
// it. Qt 6.4 lets a QLineEdit select its text as it handles its focus-in, and announces the focus only afterwards:
// a screen reader (Orca) that hears of the field's caret first moves there without a word. While a field takes the
// focus by the keyboard, its caret and selection events wait for its focus event, then follow it unchanged. Watches
// the whole application from construction to destruction.
class FieldFocusOrder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldFocusOrder)

public:
    explicit FieldFocusOrder(QObject* parent = nullptr);
    ~FieldFocusOrder() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillwork
