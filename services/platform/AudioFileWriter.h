#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillwork {

// An audio file open for writing: takes 16-bit mono samples at 44100 Hz and encodes them. Destroying a writer
// that was not finished leaves an unusable file, which its owner deletes.
class AudioFileWriter {
public:
    virtual ~AudioFileWriter() = default;

    // Encodes native-endian 16-bit samples; why not, when they could not be written.
    virtual std::optional<QString> write(const QByteArray& samples) = 0;
    // Encodes what is left and closes the file; why not, when the file could not be completed.
    virtual std::optional<QString> finish() = 0;
};

} // namespace quillwork
