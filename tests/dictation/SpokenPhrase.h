#pragma once

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

// The phrase the recognition tests speak with espeak-ng. PocketSphinx reads "testing testing" and "the weather
// is" back wherever a recording starts; the rest of the phrase, and free dictation, come back as other words.
inline const QString spokenPhrase = QStringLiteral("testing testing one two three. the weather is nice today.");

// Writes espeak-ng's reading of the phrase as 16-bit mono at 44100 Hz, with half a second of silence after it. The
// same file each time: sox would otherwise dither the resampled sound with fresh noise, and the recogniser hears
// other words in each.
inline bool writeSpokenPhrase(const QString& wavPath)
{
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    QTemporaryDir folder;
    const QString spoken = folder.filePath(QStringLiteral("spoken.wav"));
    return run(QStringLiteral("espeak-ng"),
               {QStringLiteral("-s"), QStringLiteral("160"), QStringLiteral("-w"), spoken, spokenPhrase}) &&
           run(QStringLiteral("sox"),
               {QStringLiteral("-R"), spoken, QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), wavPath, QStringLiteral("pad"),
                QStringLiteral("0"), QStringLiteral("0.5")});
}

// How many different words of the phrase the text holds.
inline qsizetype sharedWords(const QString& text)
{
    const auto words = [](const QString& anyText) {
        const QStringList all = anyText.toLower().split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
        return QSet<QString>(all.begin(), all.end());
    };
    return words(text).intersect(words(spokenPhrase)).size();
}
