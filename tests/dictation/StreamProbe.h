#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// What ffprobe says of a recording's one stream; empty when ffprobe fails or finds another number of streams.
inline QJsonObject probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries", "stream=codec_name,profile,sample_rate,channels,duration", "-of",
                   "json", path});
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        return {};
    }
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray();
    return streams.size() == 1 ? streams.first().toObject() : QJsonObject();
}
