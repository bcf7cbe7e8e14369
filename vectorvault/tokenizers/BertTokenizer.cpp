#include "vectorvault/tokenizers/BertTokenizer.h"

#include "vectorvault/VectorvaultLog.h"

#include <algorithm>
#include <limits>

namespace vectorvault {
namespace {

constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max() - 1;

IntegerArray rowOf(QList<qint32> values)
{
    const qsizetype count = values.size();
    return {std::move(values), {1, count}};
}

} // namespace

BertTokenizer::BertTokenizer()
    : BertTokenizer(BertVocabulary::shared())
{}

BertTokenizer::BertTokenizer(std::shared_ptr<const BertVocabulary> vocabulary)
    : m_vocabulary(std::move(vocabulary))
    , m_wordpieceTokenizer(m_vocabulary)
{}

void BertTokenizer::appendIds(QStringView text, bool atPieceStart, std::vector<std::int32_t>& ids,
                              std::size_t maxTokens) const
{
    const BertVocabulary& vocabulary = *m_vocabulary;
    const std::size_t base = ids.size();
    m_basicTokenizer.forEachToken(text, atPieceStart, [&](std::u16string_view token, int neverSplitIndex) {
        if (neverSplitIndex >= 0) {
            const std::int32_t id = vocabulary.id(
                QString(reinterpret_cast<const QChar*>(token.data()), static_cast<qsizetype>(token.size())));
            ids.push_back(id >= 0 ? id : -1 - neverSplitIndex);
        } else {
            m_wordpieceTokenizer.appendPieceIds(token, ids);
        }
        return ids.size() - base <= maxTokens;
    });
    if (ids.size() - base > maxTokens + 1)
        ids.resize(base + maxTokens + 1);
}

QString BertTokenizer::tokenOf(std::int32_t id) const
{
    if (id >= 0)
        return m_vocabulary->token(id);
    const std::u16string_view special = BasicTokenizer::neverSplit[static_cast<std::size_t>(-1 - id)];
    return QString(reinterpret_cast<const QChar*>(special.data()), static_cast<qsizetype>(special.size()));
}

std::vector<std::int32_t> BertTokenizer::tokenIds(QStringView text) const
{
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(text.size() / 4));
    appendIds(text, true, ids, unlimited);
    for (std::int32_t& id : ids) {
        if (id < 0)
            id = m_vocabulary->unknownId();
    }
    return ids;
}

QStringList BertTokenizer::tokenize(const QString& text) const
{
    std::vector<std::int32_t> ids;
    ids.reserve(static_cast<std::size_t>(text.size() / 4));
    appendIds(text, true, ids, unlimited);
    QStringList tokens;
    tokens.reserve(static_cast<qsizetype>(ids.size()));
    for (const std::int32_t id : ids)
        tokens.append(tokenOf(id));
    return tokens;
}

qsizetype BertTokenizer::appendTokenIds(QStringView text, qsizetype maxTokens, std::vector<std::int32_t>& ids) const
{
    const std::size_t before = ids.size();
    appendIds(text, true, ids, static_cast<std::size_t>(std::max<qsizetype>(maxTokens, 0)));
    return static_cast<qsizetype>(ids.size() - before);
}

bool BertTokenizer::continuesIndependently(QChar lastChar, QStringView text) const
{
    if (text.isEmpty())
        return true;
    switch (BasicTokenizer::boundaryAfter(lastChar)) {
    case BasicTokenizer::Boundary::PieceStart:
        return true;
    case BasicTokenizer::Boundary::AfterPunctuation:
        // Only a special token at the start would be read differently: after punctuation it starts no piece.
        return !BasicTokenizer::startsWithNeverSplit(text);
    case BasicTokenizer::Boundary::None:
        return false;
    }
    return false;
}

qsizetype BertTokenizer::tokenCountBound(QStringView text) const
{
    // Every token takes at least one normalised code point.
    return BasicTokenizer::normalizedLength(text);
}

QString BertTokenizer::detokenize(const QStringList& tokens) const
{
    QStringList words;
    QString current;
    for (const QString& token : tokens) {
        if (token.startsWith(QLatin1String("##"))) {
            current += QStringView(token).mid(2);
        } else {
            if (!current.isEmpty())
                words.append(current);
            current = token;
        }
    }
    words.append(current);
    return words.join(QLatin1Char(' '));
}

QList<qint64> BertTokenizer::ids(const QStringList& tokens) const
{
    QList<qint64> result;
    result.reserve(tokens.size());
    for (const QString& token : tokens) {
        const std::int32_t id = m_vocabulary->id(token);
        result.append(id >= 0 ? id : m_vocabulary->unknownId());
    }
    return result;
}

QList<qint64> BertTokenizer::modelTokenIDs(const QString& text) const
{
    const std::vector<std::int32_t> textIds = tokenIds(text);
    auto count = static_cast<qsizetype>(textIds.size());
    if (count + 2 > maxLen) {
        log(QStringLiteral("Input sentence is too long %1 > %2, truncating.").arg(count + 2).arg(maxLen));
        count = maxLen - 2;
    }
    QList<qint64> result;
    result.reserve(maxLen);
    result.append(m_vocabulary->classifierId());
    result.append(QList<qint64>(textIds.begin(), textIds.begin() + count));
    result.append(m_vocabulary->separatorId());
    result.resize(maxLen, 0);
    return result;
}

ModelInputs BertTokenizer::modelInputs(const QList<qint64>& ids) const
{
    QList<qint32> values;
    QList<qint32> mask;
    values.reserve(ids.size());
    mask.reserve(ids.size());
    for (const qint64 id : ids) {
        values.append(static_cast<qint32>(id));
        mask.append(id != 0 ? 1 : 0);
    }
    return {rowOf(std::move(values)), rowOf(std::move(mask))};
}

ModelInputsWithSegments BertTokenizer::modelInputsWithSegments(const QList<qint64>& ids) const
{
    ModelInputs inputs = modelInputs(ids);
    QList<qint32> segments;
    segments.reserve(ids.size());
    bool afterSeparator = false;
    for (const qint64 id : ids) {
        afterSeparator = afterSeparator || id == m_vocabulary->separatorId();
        segments.append(afterSeparator ? 1 : 0);
    }
    return {std::move(inputs.inputIds), std::move(inputs.attentionMask), rowOf(std::move(segments))};
}

} // namespace vectorvault
