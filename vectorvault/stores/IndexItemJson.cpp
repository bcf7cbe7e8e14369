#include "vectorvault/stores/IndexItemJson.h"

#include "vectorvault/VectorvaultError.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace vectorvault {

namespace ondemand = simdjson::ondemand;

struct IndexItemJson::Parser {
    ondemand::parser parser;
};

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw VectorvaultError(QStringLiteral("Failed to decode an index item: %1").arg(what));
}

void check(simdjson::error_code code)
{
    if (code != simdjson::SUCCESS)
        fail(QString::fromLatin1(simdjson::error_message(code)));
}

void appendString(QByteArray& out, const QString& text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (byte < 0x20) {
                const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                out.append(escape, sizeof escape);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

void appendFloat(QByteArray& out, float value)
{
    if (!std::isfinite(value))
        throw VectorvaultError(QStringLiteral("Failed to encode an index item: a vector element is not finite"));
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr - digits);
}

// JSON's number grammar, which std::from_chars is more lenient than ("inf", "1.", ".5", leading zeros).
bool isJsonNumber(std::string_view token)
{
    size_t i = 0;
    const auto digitsFrom = [&](size_t from) {
        size_t end = from;
        while (end < token.size() && token[end] >= '0' && token[end] <= '9')
            ++end;
        return end;
    };
    if (i < token.size() && token[i] == '-')
        ++i;
    if (i >= token.size())
        return false;
    if (token[i] == '0') {
        ++i;
    } else {
        const size_t end = digitsFrom(i);
        if (end == i)
            return false;
        i = end;
    }
    if (i < token.size() && token[i] == '.') {
        const size_t end = digitsFrom(i + 1);
        if (end == i + 1)
            return false;
        i = end;
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            ++i;
        const size_t end = digitsFrom(i);
        if (end == i)
            return false;
        i = end;
    }
    return i == token.size();
}

// The power of ten of a JSON number's first significant digit, saturated far beyond any float; a number out of
// even a double's range ("1e999") is judged by it instead of by what a parse to double makes of it.
qint64 decimalOrder(std::string_view token)
{
    constexpr qint64 far = qint64(1) << 40;
    qint64 digitsBeforePoint = 0;
    qint64 firstSignificant = -1; // position among the mantissa's digits
    qint64 digit = 0;
    bool afterPoint = false;
    size_t i = token.front() == '-' ? 1 : 0;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        if (token[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (firstSignificant < 0 && token[i] != '0')
            firstSignificant = digit;
        ++digit;
        if (!afterPoint)
            ++digitsBeforePoint;
    }
    if (firstSignificant < 0)
        return -far; // zero
    qint64 exponent = 0;
    if (i < token.size()) {
        ++i;
        const bool negative = token[i] == '-';
        if (token[i] == '-' || token[i] == '+')
            ++i;
        for (; i < token.size(); ++i)
            exponent = std::min(far, exponent * 10 + (token[i] - '0'));
        if (negative)
            exponent = -exponent;
    }
    return digitsBeforePoint - firstSignificant - 1 + exponent;
}

float readFloat(ondemand::value value)
{
    ondemand::json_type type{};
    check(value.type().get(type));
    if (type != ondemand::json_type::number)
        fail(QStringLiteral("\"embedding\" holds a value that is not a number"));
    std::string_view token = value.raw_json_token();
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    if (!isJsonNumber(token))
        fail(QStringLiteral("\"embedding\" holds a malformed number"));
    float result = 0;
    const auto parsed = std::from_chars(token.data(), token.data() + token.size(), result);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small for a float reads as zero (of its sign); too large does not fit.
        if (decimalOrder(token) >= 0)
            fail(QStringLiteral("a number in \"embedding\" does not fit in a 32-bit float"));
        result = token.front() == '-' ? -0.0f : 0.0f;
    } else if (parsed.ec != std::errc() || parsed.ptr != token.data() + token.size()) {
        fail(QStringLiteral("\"embedding\" holds a malformed number"));
    }
    return result;
}

QString readString(ondemand::value value, const char* key)
{
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS)
        fail(QStringLiteral("\"%1\" is not a string").arg(QLatin1StringView(key)));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Embedding readEmbedding(ondemand::value value)
{
    ondemand::array elements;
    if (value.get_array().get(elements) != simdjson::SUCCESS)
        fail(QStringLiteral("\"embedding\" is not an array"));
    Embedding embedding;
    for (auto element : elements) {
        ondemand::value number;
        check(std::move(element).get(number));
        embedding.append(readFloat(number));
    }
    return embedding;
}

SimilarityIndex::Metadata readMetadata(ondemand::value value)
{
    ondemand::object entries;
    if (value.get_object().get(entries) != simdjson::SUCCESS)
        fail(QStringLiteral("\"metadata\" is not an object"));
    SimilarityIndex::Metadata metadata;
    for (auto entry : entries) {
        ondemand::field field;
        check(std::move(entry).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        metadata.insert(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                        readString(field.value(), "metadata"));
    }
    return metadata;
}

SimilarityIndex::IndexItem readItem(ondemand::value value)
{
    ondemand::object object;
    if (value.get_object().get(object) != simdjson::SUCCESS)
        fail(QStringLiteral("not an object"));
    SimilarityIndex::IndexItem item;
    bool hasId = false, hasText = false, hasEmbedding = false, hasMetadata = false;
    for (auto member : object) {
        ondemand::field field;
        check(std::move(member).get(field));
        std::string_view key;
        check(field.unescaped_key().get(key));
        if (key == "id") {
            item.id = readString(field.value(), "id");
            hasId = true;
        } else if (key == "text") {
            item.text = readString(field.value(), "text");
            hasText = true;
        } else if (key == "embedding") {
            item.embedding = readEmbedding(field.value());
            hasEmbedding = true;
        } else if (key == "metadata") {
            item.metadata = readMetadata(field.value());
            hasMetadata = true;
        }
    }
    if (!hasId || !hasText || !hasEmbedding || !hasMetadata)
        fail(QStringLiteral("a key is missing (\"id\", \"text\", \"embedding\" and \"metadata\" are required)"));
    return item;
}

ondemand::document iterate(ondemand::parser& parser, QByteArrayView json, qsizetype readable)
{
    if (readable < json.size() + static_cast<qsizetype>(simdjson::SIMDJSON_PADDING))
        fail(QStringLiteral("input without padding"));
    ondemand::document document;
    check(parser.iterate(json.data(), static_cast<size_t>(json.size()), static_cast<size_t>(readable)).get(document));
    return document;
}

void expectEnd(ondemand::document& document)
{
    const char* location = nullptr;
    if (document.current_location().get(location) != simdjson::OUT_OF_BOUNDS)
        fail(QStringLiteral("trailing content after the JSON value"));
}

} // namespace

qsizetype IndexItemJson::readPadding()
{
    return static_cast<qsizetype>(simdjson::SIMDJSON_PADDING);
}

void IndexItemJson::append(QByteArray& out, const SimilarityIndex::IndexItem& item)
{
    out.append("{\"id\":");
    appendString(out, item.id);
    out.append(",\"text\":");
    appendString(out, item.text);
    out.append(",\"embedding\":[");
    for (qsizetype i = 0; i < item.embedding.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendFloat(out, item.embedding.at(i));
    }
    out.append("],\"metadata\":");
    appendMetadata(out, item.metadata);
    out.append('}');
}

void IndexItemJson::appendMetadata(QByteArray& out, const SimilarityIndex::Metadata& metadata)
{
    out.append('{');
    bool first = true;
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry) {
        if (!first)
            out.append(',');
        first = false;
        appendString(out, entry.key());
        out.append(':');
        appendString(out, entry.value());
    }
    out.append('}');
}

IndexItemJson::IndexItemJson()
    : m_parser(std::make_unique<Parser>())
{}

IndexItemJson::~IndexItemJson() = default;

SimilarityIndex::IndexItem IndexItemJson::decodeRecord(QByteArrayView json, qsizetype readable)
{
    ondemand::document document = iterate(m_parser->parser, json, readable);
    ondemand::value value;
    check(document.get_value().get(value));
    SimilarityIndex::IndexItem item = readItem(value);
    expectEnd(document);
    return item;
}

QList<SimilarityIndex::IndexItem> IndexItemJson::decodeArray(QByteArrayView json, qsizetype readable)
{
    ondemand::document document = iterate(m_parser->parser, json, readable);
    ondemand::array elements;
    if (document.get_array().get(elements) != simdjson::SUCCESS)
        fail(QStringLiteral("the file does not hold an array"));
    QList<SimilarityIndex::IndexItem> items;
    for (auto element : elements) {
        ondemand::value value;
        check(std::move(element).get(value));
        items.append(readItem(value));
    }
    expectEnd(document);
    return items;
}

} // namespace vectorvault
