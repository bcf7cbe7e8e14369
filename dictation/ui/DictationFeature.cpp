#include "dictation/ui/DictationFeature.h"

#include "dictation/ui/VoiceView.h"

namespace quillwork {

DictationFeature::DictationFeature(DictationEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{}

DictationFeature::ContentFactory DictationFeature::voiceView()
{
    return [this] { return new VoiceView(m_settings, m_environment, true); };
}

} // namespace quillwork
