#pragma once

#include "services/platform/SpeechRecognitionBackend.h"

namespace quillwork {

// Speech recognition on the device with PocketSphinx and its US English model: the recording is decoded to 16 kHz
// mono and fed to the recogniser on a worker thread, which reports the transcript so far about once a second.
class PocketSphinxRecognizer final : public SpeechRecognitionBackend {
public:
    // `modelDirectory` holds the acoustic model "en-us", the language model "en-us.lm.bin" and the dictionary
    // "cmudict-en-us.dict".
    explicit PocketSphinxRecognizer(QString modelDirectory = defaultModelDirectory());

    // Where Debian's pocketsphinx-en-us puts the model.
    static QString defaultModelDirectory();

    // English only; the POSIX locale counts as English.
    bool isAvailable(const QLocale& locale) const override;
    QFuture<QString> recognize(const QString& filePath) override;

private:
    QString m_modelDirectory;
};

} // namespace quillwork
