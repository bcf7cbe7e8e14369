#pragma once

#include <QObject>

namespace quillwork {

// The application's busy flag of the shortcut actions (clean text, screen capture): while it is set, neither starts
// and the tray shows its busy symbol. One per application, handed to the actions and read by the tray. Main thread.
class BusyFlag final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyFlag)

public:
    explicit BusyFlag(QObject* parent = nullptr);

    bool isLoading() const;
    // Sets the flag after the caller has returned, in call order, then emits changed().
    void setLoading(bool loading);

Q_SIGNALS:
    void changed(bool loading);

private:
    bool m_isLoading = false;
};

} // namespace quillwork
