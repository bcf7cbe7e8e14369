#pragma once

namespace quillwork {

// A running capture of the microphone. Destroying it stops the capture without delivering what is left.
class AudioCapture {
public:
    virtual ~AudioCapture() = default;

    // Delivers the audio still buffered, then stops; nothing is delivered afterwards.
    virtual void stop() = 0;
};

} // namespace quillwork
