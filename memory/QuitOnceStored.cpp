#include "memory/QuitOnceStored.h"

#include "base/Log.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"

#include <QCoreApplication>

#include <utility>

namespace quillwork {

QuitOnceStored::QuitOnceStored(SimilarityIndexController& memory, UserNotificationSender& notifications,
                               std::function<void()> quit, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent)
    , m_memory(memory)
    , m_notifications(notifications)
    , m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(bound);
    connect(&m_bound, &QTimer::timeout, this, &QuitOnceStored::quitWithoutWaiting);
    m_delivery.setSingleShot(true);
    m_delivery.setInterval(deliveryBound);
    connect(&m_delivery, &QTimer::timeout, this, [this] {
        logLine(QStringLiteral("=> Quit: the notification service did not answer in time"));
        endProgram();
    });
    // Queued: the memorize's own notification, which follows the same outcome, is posted before the quit goes on.
    connect(&m_memory, &SimilarityIndexController::memorizesEnded, this, &QuitOnceStored::memorizesEnded,
            Qt::QueuedConnection);
}

void QuitOnceStored::requestQuit()
{
    switch (m_stage) {
    case Stage::running:
        if (m_memory.memorizesUnderWay() == 0) {
            quitOnceDelivered();
            return;
        }
        m_stage = Stage::waitingForMemorizes;
        logLine(QStringLiteral("=> Quit once %1 memorize(s) under way are stored").arg(m_memory.memorizesUnderWay()));
        m_notifications.sendUserNotification(tr("Quillwork quits"), tr("Quillwork quits once your text is stored."),
                                             false);
        m_bound.start();
        return;
    case Stage::waitingForMemorizes:
        quitWithoutWaiting();
        return;
    case Stage::ending:
    case Stage::ended:
        return;
    }
}

void QuitOnceStored::quitWithoutWaiting()
{
    if (m_stage != Stage::waitingForMemorizes) {
        return;
    }
    logLine(QStringLiteral("=> Quit without waiting for %1 memorize(s) under way").arg(m_memory.memorizesUnderWay()));
    m_notifications.sendUserNotification(
        tr("Quillwork quits"),
        tr("Your text was not stored: Quillwork quit before it was. Memorize it again once Quillwork runs."), false);
    quitOnceDelivered();
}

// A memorize asked for while the quit waited (a page fetched before) is waited for as well.
void QuitOnceStored::memorizesEnded()
{
    if (m_stage == Stage::waitingForMemorizes && m_memory.memorizesUnderWay() == 0) {
        quitOnceDelivered();
    }
}

void QuitOnceStored::quitOnceDelivered()
{
    if (m_stage == Stage::ending || m_stage == Stage::ended) {
        return;
    }
    m_stage = Stage::ending;
    m_bound.stop();
    m_delivery.start();
    m_notifications.whenDelivered({this, [this] { endProgram(); }});
}

// Once only: the service may still answer after the wait for it gave up.
void QuitOnceStored::endProgram()
{
    if (m_stage == Stage::ended) {
        return;
    }
    m_stage = Stage::ended;
    m_delivery.stop();
    m_quit();
}

} // namespace quillwork
