#pragma once

#include <QKeyCombination>
#include <QObject>

namespace quillwork {

// Delivers key combinations pressed anywhere on the desktop. Lives on the main thread.
class GlobalShortcutBackend : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalShortcutBackend)

public:
    enum class GrabResult {
        grabbed,
        taken,      // another program holds the combination
        unsupported // the desktop offers no global grabs, or the key has no place on this keyboard
    };

    using QObject::QObject;
    ~GlobalShortcutBackend() override = default;

    // Whether this desktop lets a program receive key combinations system-wide at all.
    virtual bool isAvailable() const = 0;
    virtual GrabResult grab(QKeyCombination combination) = 0;
    virtual void ungrab(QKeyCombination combination) = 0;

Q_SIGNALS:
    // The grabbed combination was let go of: shortcuts act on release.
    void released(QKeyCombination combination);
};

} // namespace quillwork
