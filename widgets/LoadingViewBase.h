#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace quillwork {

// What LoadingView does whatever its result type: each time it comes on screen it starts its operation, waits
// 200 ms, shows a spinner, then the content built from the result or an error box. A result is never shown earlier
// than the pause allows; a view that leaves the screen during the pause shows a cancellation error and drops that
// operation's result.
class LoadingViewBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoadingViewBase)

public:
    enum class State { loading, loaded, failed };
    static constexpr int pauseMs = 200;
    ~LoadingViewBase() override;

    State state() const { return m_state; }
    // The widget now shown: the spinner, the content or the error box.
    QWidget* shownWidget() const { return m_shown; }

Q_SIGNALS:
    void stateChanged(quillwork::LoadingViewBase::State state);

protected:
    // One appearance of the view: its result is stored once the pause has ended, unless the view left the screen
    // during the pause.
    struct Appearance {
        bool pauseEnded = false;
        bool cancelled = false;
        std::function<void()> result;
    };

    explicit LoadingViewBase(QWidget* parent);

    // Starts the operation of an appearance; its end calls `deliver`.
    virtual void startOperation(const std::shared_ptr<Appearance>& appearance) = 0;
    // Hands over how to show an operation's result; it is applied now or when the pause ends.
    void deliver(const std::shared_ptr<Appearance>& appearance, std::function<void()> showResult);
    void showLoaded(QWidget* content);
    void showFailed(const QString& description);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endPause();
    void display(QWidget* widget, State state);

    QVBoxLayout* m_layout;
    QPointer<QWidget> m_shown;
    State m_state = State::loading;
    QTimer m_pause;
    std::shared_ptr<Appearance> m_current;
};

} // namespace quillwork
