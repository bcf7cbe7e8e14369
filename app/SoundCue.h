#pragma once

#include <functional>

namespace quillwork {

class AppSettings;

// Plays the short sound a road makes as it starts or ends, when the user has sounds on and there is a sound to play.
void playSoundCue(const AppSettings& settings, const std::function<void()>& sound);

} // namespace quillwork
