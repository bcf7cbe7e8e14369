#include "vectorvault/embeddings/WordVectorTable.h"

#include "vectorvault/VectorvaultLog.h"

#include <QFile>
#include <QtEndian>

namespace vectorvault {

std::unique_ptr<const WordVectorTable> WordVectorTable::load(const QString& path)
{
    const auto failed = [&path](const QString& why) {
        log(QStringLiteral("Failed to read the word vectors %1: %2").arg(path, why));
        return nullptr;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Word count and dimensions (uint32 each), the vectors (float32, word after word), then the words, each ended
    // by a line feed; all little-endian.
    const QByteArray header = file.read(8);
    if (header.size() != 8)
        return failed(QStringLiteral("no header"));
    const quint32 count = qFromLittleEndian<quint32>(header.constData());
    const quint32 dimension = qFromLittleEndian<quint32>(header.constData() + 4);
    const qint64 vectorBytes = qint64(count) * dimension * qint64(sizeof(float));
    if (count == 0 || dimension == 0 || file.size() < 8 + vectorBytes)
        return failed(QStringLiteral("%1 words of %2 dimensions do not fit in %3 bytes")
                          .arg(count)
                          .arg(dimension)
                          .arg(file.size()));

    std::unique_ptr<WordVectorTable> table(new WordVectorTable);
    table->m_dimension = int(dimension);
    table->m_vectors.resize(qsizetype(count) * dimension);
    if (file.read(reinterpret_cast<char*>(table->m_vectors.data()), vectorBytes) != vectorBytes)
        return failed(file.errorString());
    const QList<QByteArray> words = file.readAll().split('\n');
    // The list ends with a line feed, so the split leaves one empty piece after the last word.
    if (words.size() != qsizetype(count) + 1)
        return failed(QStringLiteral("%1 words listed, %2 vectors").arg(words.size() - 1).arg(count));
    table->m_rows.reserve(count);
    for (qsizetype row = 0; row < qsizetype(count); ++row)
        table->m_rows.insert(QString::fromUtf8(words.at(row)), row);
    return table;
}

std::optional<Embedding> WordVectorTable::vector(const QString& word) const
{
    auto row = m_rows.constFind(word);
    if (row == m_rows.cend())
        row = m_rows.constFind(word.toLower());
    if (row == m_rows.cend())
        return std::nullopt;
    return m_vectors.mid(*row * m_dimension, m_dimension);
}

} // namespace vectorvault
