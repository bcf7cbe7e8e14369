#include "services/platform/linux/PocketSphinxRecognizer.h"

#include "services/platform/linux/FfmpegAudioDecoder.h"

#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <memory>
#include <stdexcept>

namespace quillwork {
namespace {

constexpr int recognizerRate = 16000;
// How much speech goes in between two reports of the transcript so far.
constexpr std::size_t samplesPerReport = recognizerRate;

QString acousticModel(const QString& directory)
{
    return directory + QStringLiteral("/en-us");
}

QString languageModel(const QString& directory)
{
    return directory + QStringLiteral("/en-us.lm.bin");
}

QString dictionary(const QString& directory)
{
    return directory + QStringLiteral("/cmudict-en-us.dict");
}

struct ConfigDeleter {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderDeleter {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

QString hypothesis(ps_decoder_t* decoder)
{
    int32 score = 0;
    const char* text = ps_get_hyp(decoder, &score);
    return text ? QString::fromUtf8(text) : QString();
}

void recognizeInto(QPromise<QString>& promise, const QString& modelDirectory, const QString& filePath)
{
    FfmpegAudioDecoder audio(filePath, recognizerRate);
    const QByteArray hmm = acousticModel(modelDirectory).toLocal8Bit();
    const QByteArray lm = languageModel(modelDirectory).toLocal8Bit();
    const QByteArray dict = dictionary(modelDirectory).toLocal8Bit();
    const std::unique_ptr<cmd_ln_t, ConfigDeleter> config(cmd_ln_init(
        nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict", dict.constData(), nullptr));
    const std::unique_ptr<ps_decoder_t, DecoderDeleter> decoder(config ? ps_init(config.get()) : nullptr);
    if (!decoder || ps_start_utt(decoder.get()) < 0) {
        throw std::runtime_error("the speech model could not be loaded from " + modelDirectory.toStdString());
    }
    QString reported;
    std::size_t sinceReport = 0;
    for (;;) {
        if (promise.isCanceled()) {
            return;
        }
        const std::vector<std::int16_t> samples = audio.read();
        if (samples.empty()) {
            break;
        }
        if (ps_process_raw(decoder.get(), samples.data(), samples.size(), FALSE, FALSE) < 0) {
            throw std::runtime_error("the recogniser could not take the sound");
        }
        sinceReport += samples.size();
        if (sinceReport >= samplesPerReport) {
            sinceReport = 0;
            const QString partial = hypothesis(decoder.get());
            if (!partial.isEmpty() && partial != reported) {
                reported = partial;
                promise.addResult(partial);
            }
        }
    }
    ps_end_utt(decoder.get());
    promise.addResult(hypothesis(decoder.get()));
}

} // namespace

PocketSphinxRecognizer::PocketSphinxRecognizer(QString modelDirectory)
    : m_modelDirectory(std::move(modelDirectory))
{
    // PocketSphinx talks at length on standard error; the program's log says what matters.
    err_set_logfp(nullptr);
}

QString PocketSphinxRecognizer::defaultModelDirectory()
{
    return QStringLiteral(QUILLWORK_POCKETSPHINX_MODELDIR "/en-us");
}

bool PocketSphinxRecognizer::isAvailable(const QLocale& locale) const
{
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    return english && QFileInfo::exists(acousticModel(m_modelDirectory)) &&
           QFileInfo::exists(languageModel(m_modelDirectory)) && QFileInfo::exists(dictionary(m_modelDirectory));
}

QFuture<QString> PocketSphinxRecognizer::recognize(const QString& filePath)
{
    return QtConcurrent::run(
        [](QPromise<QString>& promise, const QString& modelDirectory, const QString& path) {
            try {
                recognizeInto(promise, modelDirectory, path);
            } catch (const std::exception&) {
                promise.setException(std::current_exception());
            }
        },
        m_modelDirectory, filePath);
}

} // namespace quillwork
