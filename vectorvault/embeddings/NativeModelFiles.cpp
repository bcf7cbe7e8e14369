#include "vectorvault/embeddings/NativeModelFiles.h"

#include <QCoreApplication>
#include <QDir>

namespace vectorvault::NativeModelFiles {
namespace {

QString bundleFile(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vectorvault_Vectorvault.bundle/") + name);
}

} // namespace

QString sentenceEncoderWeights()
{
    return bundleFile(QStringLiteral("use_lite_weights.bin"));
}

QString sentenceEncoderVocabulary()
{
    return bundleFile(QStringLiteral("use_lite_vocab.json"));
}

QString wordVectors()
{
    return bundleFile(QStringLiteral("glove_100d_words.bin"));
}

} // namespace vectorvault::NativeModelFiles
