#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace quillwork {

class SimilarityIndexController;
class UserNotificationSender;

// The one road by which the program ends at the user's word: its Quit item, SIGTERM and SIGINT (a logout). A text
// handed over to be memorized is stored and saved first: a notification says so at once, and the memorize's own
// notification then says how it ended. A second request, or `bound` passing, ends the program sooner, with a
// notification that the text was not stored. The program ends once the desktop has taken its last notification,
// or after `deliveryBound` when the notification service does not answer.
class QuitOnceStored final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitOnceStored)

public:
    static constexpr std::chrono::milliseconds defaultBound{std::chrono::minutes(2)};
    static constexpr std::chrono::milliseconds deliveryBound{std::chrono::seconds(5)};

    // `quit` ends the event loop; by default QCoreApplication::quit.
    QuitOnceStored(SimilarityIndexController& memory, UserNotificationSender& notifications,
                   std::function<void()> quit = {}, std::chrono::milliseconds bound = defaultBound,
                   QObject* parent = nullptr);

    void requestQuit();

private:
    void memorizesEnded();
    void quitWithoutWaiting();
    void quitOnceDelivered();
    void endProgram();

    enum class Stage { running, waitingForMemorizes, ending, ended };

    SimilarityIndexController& m_memory;
    UserNotificationSender& m_notifications;
    std::function<void()> m_quit;
    QTimer m_bound;
    QTimer m_delivery;
    Stage m_stage = Stage::running;
};

} // namespace quillwork
