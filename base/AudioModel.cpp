#include "base/AudioModel.h"

namespace quillwork {

QString rawValue(AudioModel model)
{
    switch (model) {
    case AudioModel::openAIWhisper:
        return QStringLiteral("whisper-1");
    case AudioModel::apple:
        return QStringLiteral("apple");
    }
    Q_UNREACHABLE();
}

AudioModelInfo info(AudioModel model)
{
    switch (model) {
    case AudioModel::openAIWhisper:
        return {QStringLiteral("OpenAI Whisper"), QStringLiteral("OpenAI Whisper 1"), Provider::openai, 0.006f};
    case AudioModel::apple:
        return {QStringLiteral("On-device speech (default)"),
                QStringLiteral("On-device speech recognizer (PocketSphinx)"), Provider::apple, 0.0f};
    }
    Q_UNREACHABLE();
}

} // namespace quillwork
