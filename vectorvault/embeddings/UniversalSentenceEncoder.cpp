#include "vectorvault/embeddings/UniversalSentenceEncoder.h"

#include "vectorvault/VectorvaultLog.h"
#include "vectorvault/embeddings/PackedMatrix.h"
#include "vectorvault/embeddings/ParallelFor.h"

#include <Eigen/Core>

#include <QFile>

#include <array>
#include <cmath>
#include <vector>

namespace vectorvault {
namespace {

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using RowVector = Eigen::Matrix<float, 1, Eigen::Dynamic>;

// The seven weight shards joined in order: tensors packed back to back, little-endian, row-major [in, out].
constexpr qint64 weightsFileSize = 27903656;
constexpr int vocabularyRows = 8002;
constexpr int embeddingWidth = 256;
constexpr int heads = 4;
// Windows encoded together: enough rows for efficient matrix products, few enough to stay in cache.
constexpr int windowsPerGroup = 4;
// Below this many multiply-adds the attention is not worth handing to other threads.
constexpr Eigen::Index parallelWork = 1 << 22;

struct LayerNorm {
    RowVector gamma;
    RowVector beta;
};

struct Layer {
    LayerNorm attentionNorm;
    PackedMatrix qkv;
    float queryScale = 0;
    PackedMatrix output;
    // Layer 0 widens its input with a learned projection on the residual path; layer 1 has none (identity).
    PackedMatrix residual;
    LayerNorm ffnNorm;
    PackedMatrix ffnIn;
    PackedMatrix ffnOut;
};

// Reads tensors out of the joined shards by byte offset; every offset is a multiple of 4.
class WeightReader final {
public:
    explicit WeightReader(const std::vector<float>& floats)
        : m_floats(floats)
    {}

    RowMatrix matrix(qint64 offset, int rows, int columns) const
    {
        return Eigen::Map<const RowMatrix>(at(offset), rows, columns);
    }
    RowVector vector(qint64 offset, int size) const { return Eigen::Map<const RowVector>(at(offset), size); }
    PackedMatrix affine(qint64 weightsOffset, int rows, int columns, qint64 biasOffset) const
    {
        return PackedMatrix(at(weightsOffset), rows, columns, at(biasOffset));
    }
    float scalar(qint64 offset) const { return *at(offset); }

private:
    const float* at(qint64 offset) const { return m_floats.data() + offset / qint64(sizeof(float)); }

    const std::vector<float>& m_floats;
};

RowMatrix layerNorm(const RowMatrix& x, const LayerNorm& norm, float epsilon)
{
    RowMatrix y(x.rows(), x.cols());
    for (Eigen::Index r = 0; r < x.rows(); ++r) {
        const RowVector centered = x.row(r).array() - x.row(r).mean();
        const float variance = centered.squaredNorm() / float(x.cols());
        y.row(r) = (centered * (1.0f / std::sqrt(variance + epsilon))).cwiseProduct(norm.gamma) + norm.beta;
    }
    return y;
}

RowMatrix affine(const RowMatrix& x, const PackedMatrix& w, QThreadPool* pool)
{
    RowMatrix y(x.rows(), w.columns());
    w.multiply(x.data(), x.cols(), x.rows(), y.data(), y.cols(), pool);
    return y;
}

} // namespace

struct UniversalSentenceEncoder::Weights {
    RowMatrix embeddings;
    // The timing signal of each position in a window: sines in the first half, cosines in the second.
    RowMatrix timing;
    std::array<Layer, 2> layers;
    float normEpsilon = 0;
    PackedMatrix head;
    float l2Epsilon = 0;

    RowMatrix encodeLayer(const Layer& layer, const RowMatrix& x, QThreadPool* pool) const;
    RowMatrix encodeWindows(const int* ids, Eigen::Index count, QThreadPool* pool) const;
};

RowMatrix UniversalSentenceEncoder::Weights::encodeLayer(const Layer& layer, const RowMatrix& x,
                                                         QThreadPool* pool) const
{
    const Eigen::Index n = x.rows();
    const RowMatrix qkv = affine(layerNorm(x, layer.attentionNorm, normEpsilon), layer.qkv, pool);
    const Eigen::Index width = qkv.cols() / 3;
    const Eigen::Index headWidth = width / heads;
    const int windows = int((n + window - 1) / window);
    RowMatrix context(n, width);
    // Each window attends only to itself; each head to its own columns.
    const bool spread = n * window * width >= parallelWork;
    parallelFor(spread ? pool : nullptr, windows * heads, [&](int task) {
        const Eigen::Index first = Eigen::Index(task / heads) * window;
        const Eigen::Index rows = std::min<Eigen::Index>(window, n - first);
        const Eigen::Index column = (task % heads) * headWidth;
        const RowMatrix queries = qkv.block(first, column, rows, headWidth) * layer.queryScale;
        RowMatrix scores = queries * qkv.block(first, width + column, rows, headWidth).transpose();
        for (Eigen::Index r = 0; r < rows; ++r) {
            auto row = scores.row(r).array();
            row = (row - row.maxCoeff()).exp();
            row /= row.sum();
        }
        context.block(first, column, rows, headWidth).noalias() =
            scores * qkv.block(first, 2 * width + column, rows, headWidth);
    });
    RowMatrix y = affine(context, layer.output, pool);
    if (layer.residual.rows() > 0)
        y += affine(x, layer.residual, pool);
    else
        y += x;
    const RowMatrix inner = affine(layerNorm(y, layer.ffnNorm, normEpsilon), layer.ffnIn, pool).cwiseMax(0.0f);
    y += affine(inner, layer.ffnOut, pool);
    return y;
}

RowMatrix UniversalSentenceEncoder::Weights::encodeWindows(const int* ids, Eigen::Index count, QThreadPool* pool) const
{
    RowMatrix x(count, embeddingWidth);
    for (Eigen::Index r = 0; r < count; ++r) {
        // The published graph adds the token embedding twice: once with the timing signal, once on its own.
        x.row(r) = 2.0f * embeddings.row(ids[r]) + timing.row(r % window);
    }
    return encodeLayer(layers[1], encodeLayer(layers[0], x, pool), pool);
}

UniversalSentenceEncoder::UniversalSentenceEncoder(SentencePieceEncoder tokenizer,
                                                   std::unique_ptr<const Weights> weights)
    : m_tokenizer(std::move(tokenizer))
    , m_weights(std::move(weights))
{}

UniversalSentenceEncoder::~UniversalSentenceEncoder() = default;

std::unique_ptr<const UniversalSentenceEncoder> UniversalSentenceEncoder::load(const QString& weightsPath,
                                                                               const QString& vocabularyPath)
{
    std::optional<SentencePieceEncoder> tokenizer = SentencePieceEncoder::load(vocabularyPath);
    if (!tokenizer)
        return nullptr;
    if (tokenizer->size() > vocabularyRows) {
        log(QStringLiteral("Failed to read the sentence encoder's vocabulary %1: %2 pieces, at most %3")
                .arg(vocabularyPath)
                .arg(tokenizer->size())
                .arg(vocabularyRows));
        return nullptr;
    }
    QFile file(weightsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Failed to read the sentence encoder's weights %1: %2")
                .arg(weightsPath, file.errorString()));
        return nullptr;
    }
    if (file.size() != weightsFileSize) {
        log(QStringLiteral("Failed to read the sentence encoder's weights %1: %2 bytes, not %3")
                .arg(weightsPath)
                .arg(file.size())
                .arg(weightsFileSize));
        return nullptr;
    }
    // The shards are little-endian float32, as is every machine this runs on.
    std::vector<float> floats(size_t(weightsFileSize) / sizeof(float));
    if (file.read(reinterpret_cast<char*>(floats.data()), weightsFileSize) != weightsFileSize) {
        log(QStringLiteral("Failed to read the sentence encoder's weights %1: %2")
                .arg(weightsPath, file.errorString()));
        return nullptr;
    }
    const WeightReader read(floats);
    auto weights = std::make_unique<Weights>();

    Layer& first = weights->layers[0];
    first.ffnOut = read.affine(10510360, 1536, 512, 16812064);
    first.ffnIn = read.affine(13656088, 512, 1536, 16805916);
    first.ffnNorm = {read.vector(16801816, 512), read.vector(16803864, 512)};
    first.queryScale = read.scalar(16814116);
    first.attentionNorm = {read.vector(16814124, 256), read.vector(16815152, 256)};
    first.qkv = read.affine(16816176, 256, 768, 17602608);
    first.output = read.affine(17605720, 256, 512, 18130008);
    first.residual = read.affine(26326616, 256, 512, 26850904);

    Layer& second = weights->layers[1];
    second.ffnOut = read.affine(0, 1536, 512, 6301696);
    second.ffnIn = read.affine(3145728, 512, 1536, 6295552);
    second.ffnNorm = {read.vector(6291456, 512), read.vector(6293504, 512)};
    second.queryScale = read.scalar(6303744);
    second.attentionNorm = {read.vector(6303748, 512), read.vector(6305796, 512)};
    second.qkv = read.affine(6307844, 512, 1536, 9453572);
    second.output = read.affine(9459736, 512, 512, 10508312);

    weights->normEpsilon = read.scalar(16815148);
    weights->embeddings = read.matrix(18132056, vocabularyRows, embeddingWidth);
    const RowVector frequencies = read.vector(26326104, embeddingWidth / 2);
    weights->timing.resize(window, embeddingWidth);
    for (int position = 0; position < window; ++position) {
        for (int k = 0; k < embeddingWidth / 2; ++k) {
            const float angle = float(position) * frequencies[k];
            weights->timing(position, k) = std::sin(angle);
            weights->timing(position, embeddingWidth / 2 + k) = std::cos(angle);
        }
    }
    weights->head = read.affine(26853024, 512, 512, 27901600);
    weights->l2Epsilon = read.scalar(27903652);
    return std::unique_ptr<const UniversalSentenceEncoder>(
        new UniversalSentenceEncoder(std::move(*tokenizer), std::move(weights)));
}

UniversalSentenceEncoder::TokenOutputs UniversalSentenceEncoder::tokenOutputs(const QList<int>& ids,
                                                                              QThreadPool* pool) const
{
    RowVector sum = RowVector::Zero(dimension);
    const qsizetype groupSize = qsizetype(window) * windowsPerGroup;
    for (qsizetype first = 0; first < ids.size(); first += groupSize) {
        const Eigen::Index count = std::min(groupSize, ids.size() - first);
        sum += m_weights->encodeWindows(ids.constData() + first, count, pool).colwise().sum();
    }
    return {Embedding(sum.data(), sum.data() + sum.size()), int(ids.size())};
}

std::optional<Embedding> UniversalSentenceEncoder::sentenceEmbedding(const QString& text, QThreadPool* pool) const
{
    const QList<int> ids = tokenIds(text);
    if (ids.isEmpty())
        return std::nullopt;
    const TokenOutputs outputs = tokenOutputs(ids, pool);
    const RowVector pooled = Eigen::Map<const RowVector>(outputs.sum.constData(), dimension) / float(outputs.count);
    RowVector y(dimension);
    m_weights->head.multiply(pooled.data(), dimension, 1, y.data(), dimension, nullptr);
    y = y.array().tanh();
    const RowVector unit = y * (1.0f / std::sqrt(std::max(y.squaredNorm(), m_weights->l2Epsilon)));
    return Embedding(unit.data(), unit.data() + unit.size());
}

} // namespace vectorvault
