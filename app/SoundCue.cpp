#include "app/SoundCue.h"

#include "app/AppSettings.h"

namespace quillwork {

void playSoundCue(const AppSettings& settings, const std::function<void()>& sound)
{
    if (settings.playSounds() && sound) {
        sound();
    }
}

} // namespace quillwork
