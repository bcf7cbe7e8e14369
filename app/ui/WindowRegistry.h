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
// A window is kept whole on the screen where it opens: when it is shown and placed, and whenever it grows, a window
// that reaches past the screen's free area is moved back inside it (and made smaller, as far as its content allows,
// when it is larger than that area). Window managers place windows whole only by the size they see when mapping
// them, some not even then, and the content of a window may grow after that.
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
    // Opens the window and calls its content's `showSection(QString)`, when the content has one.
    void openWindowAt(const QString& id, const QString& section) override;

    QStringList identifiers() const;
    // The open window, or nullptr.
    QWidget* window(const QString& id) const;

    // Where a window's frame goes so that it lies inside `available`: moved up and left as far as needed, its size
    // cut to `available` (but not below `minimum`, the frame's least size) when larger.
    static QRect fittedFrame(const QRect& frame, const QRect& available, const QSize& minimum);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString title;
        Sizing sizing;
        ContentFactory content;
        QPointer<QWidget> window;
    };

    QWidget* build(Entry& entry, const QString& id);
    static void keepOnScreen(QWidget* window);

    QHash<QString, Entry> m_entries;
    QStringList m_order;
};

} // namespace quillwork
