#include "vectorvault/VectorvaultLog.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace vectorvault {
namespace {

QMutex sinkMutex;
LogSink currentSink;

} // namespace

void log(const QString& line)
{
    QMutexLocker locker(&sinkMutex);
    if (currentSink) {
        currentSink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString contentSize(const QString& userText)
{
    return QStringLiteral("<%1 characters>").arg(userText.size());
}

LogSink setLogSink(LogSink sink)
{
    QMutexLocker locker(&sinkMutex);
    return std::exchange(currentSink, std::move(sink));
}

} // namespace vectorvault
