#include "dictation/ui/DictationFeature.h"

#include "dictation/ui/VoiceView.h"
#include "services/audio/AudioRecorder.h"

namespace quillwork {

DictationFeature::DictationFeature(AppSettings& settings, DictationEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_environment(std::move(environment))
{
    // Made once per run, before any window records: what is in the folder now, an earlier run left behind.
    AudioRecorder::removeLeftovers(m_environment.recordingsFolder());
}

DictationFeature::ContentFactory DictationFeature::voiceView()
{
    return [this] { return new VoiceView(m_settings, m_environment, true); };
}

} // namespace quillwork
