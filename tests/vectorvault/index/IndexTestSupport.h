#pragma once

#include "vectorvault/VectorvaultLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>

// Spins the event loop (where the index applies its results) until the future is finished.
template <typename T> bool finishes(const QFuture<T>& future, int timeoutMilliseconds = 30000)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (!future.isFinished() && !deadline.hasExpired())
        QTest::qWait(1);
    QCoreApplication::processEvents();
    return future.isFinished();
}

// Collects the vector library's log lines for the life of the object.
class LogCapture final {
public:
    LogCapture()
    {
        m_previous = vectorvault::setLogSink([this](const QString& line) {
            QMutexLocker locker(&m_mutex);
            m_lines.append(line);
        });
    }
    ~LogCapture() { vectorvault::setLogSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const
    {
        QMutexLocker locker(&m_mutex);
        return m_lines;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_lines.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    vectorvault::LogSink m_previous;
};
