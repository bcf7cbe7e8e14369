#pragma once

#include <QString>

namespace vectorvault::NativeModelFiles {

// Where the on-device models' files are in the library's resource bundle.
// Each is empty when the bundle does not hold the file.
QString sentenceEncoderWeights();
QString sentenceEncoderVocabulary();
QString wordVectors();

} // namespace vectorvault::NativeModelFiles
