#pragma once

#include <QByteArray>
#include <QFile>

// The machine's load average over 1, 5 and 15 minutes: every figure is printed beside it, since a busy machine
// changes times far more than ratios measured in the same run.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
}
