#pragma once

namespace quillwork {

// The playback of one audio file, started when the player is made; it stops by itself at the end of the file.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    virtual bool isPlaying() const = 0;
    // Seconds from the start of the file.
    virtual double currentTime() const = 0;
    // Seconds; 0 until the file's length is known.
    virtual double duration() const = 0;
    virtual void stop() = 0;
};

} // namespace quillwork
