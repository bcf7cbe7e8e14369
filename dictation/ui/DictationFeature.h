#pragma once

#include "dictation/DictationEnvironment.h"

#include <QObject>
#include <QWidget>

#include <functional>

namespace quillwork {

class AppSettings;

// Dictation as the program wires it: the content of the dictation window ("voice-window"), and of the manager
// window's "Dictate" pane, over the memory controller and the platform's audio and speech recognition.
class DictationFeature final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DictationFeature)

public:
    using ContentFactory = std::function<QWidget*()>;

    DictationFeature(AppSettings& settings, DictationEnvironment environment, QObject* parent = nullptr);

    // A new VoiceView each time, which may close its window after a successful remembering.
    ContentFactory voiceView();

private:
    AppSettings& m_settings;
    DictationEnvironment m_environment;
};

} // namespace quillwork
