#pragma once

#include <QString>

namespace vectorvault::NativeModelFiles {

// Where the on-device models' files are in the library's resource bundle.
QString sentenceEncoderWeights();
QString sentenceEncoderVocabulary();
QString wordVectors();

} // namespace vectorvault::NativeModelFiles
