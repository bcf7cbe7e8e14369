#pragma once

#include "app/WindowOpener.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillwork {

// The application's windows by identifier (the content factories come from Scenes). A window is built from its content
// factory when it is first opened, and again after the user has closed it; opening it raises and focuses it.
class WindowRegistry final : public QObject, public WindowOpener {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowRegistry)

public:
    using ContentFactory = std::function<QWidget*()>;
    // Fit content: the window takes its content's size. At least content: the user may enlarge it.
    enum class Sizing : std::uint8_t { FitContent, AtLeastContent };

    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    void addWindow(const QString& id, const QString& title, Sizing sizing, ContentFactory content);

    // An identifier that names no window does nothing.
    void openWindow(const QString& id) override;

    QStringList identifiers() const;
    // The open window, or nullptr.
    QWidget* window(const QString& id) const;

private:
    struct Entry {
        QString title;
        Sizing sizing;
        ContentFactory content;
        QPointer<QWidget> window;
    };

    QWidget* build(Entry& entry, const QString& id);

    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

} // namespace quillwork
