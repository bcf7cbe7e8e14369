#include "dictation/DictationEnvironment.h"

#include "services/audio/AudioRecorder.h"

namespace quillwork {

QString DictationEnvironment::recordingsFolder() const
{
    return recordingsDirectory.isEmpty() ? AudioRecorder::defaultDirectory() : recordingsDirectory;
}

} // namespace quillwork
