#include "vectorvault/embeddings/NativeModelFiles.h"

#include "vectorvault/resources/BundleFinder.h"

namespace vectorvault::NativeModelFiles {

QString sentenceEncoderWeights()
{
    return BundleFinder::resource(QStringLiteral("use_lite_weights"), QStringLiteral("bin"));
}

QString sentenceEncoderVocabulary()
{
    return BundleFinder::resource(QStringLiteral("use_lite_vocab"), QStringLiteral("json"));
}

QString wordVectors()
{
    return BundleFinder::resource(QStringLiteral("glove_100d_words"), QStringLiteral("bin"));
}

} // namespace vectorvault::NativeModelFiles
