#pragma once

#include "vectorvault/index/SimilarityIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <memory>

namespace vectorvault {

// The JSON form of a record: an object with "id" and "text" (strings), "embedding" (numbers) and "metadata" (an
// object of strings). Written compact, each vector element in the shortest form that reads back as the same 32-bit
// float; read from any valid JSON of that shape, other keys ignored.
class IndexItemJson final {
public:
    // Spare bytes the reader may look at past the end of its input (they need not be zero).
    static qsizetype readPadding();

    // Appends the record's JSON. A vector element that is NaN or infinite throws VectorvaultError.
    static void append(QByteArray& out, const SimilarityIndex::IndexItem& item);
    // Appends the JSON object of a record's metadata.
    static void appendMetadata(QByteArray& out, const SimilarityIndex::Metadata& metadata);

    IndexItemJson();
    ~IndexItemJson();
    IndexItemJson(const IndexItemJson&) = delete;
    IndexItemJson& operator=(const IndexItemJson&) = delete;

    // Decodes one JSON document holding one record. `readable` is how many bytes from json.data() on may be read:
    // at least json.size() + readPadding(). Throws VectorvaultError.
    SimilarityIndex::IndexItem decodeRecord(QByteArrayView json, qsizetype readable);
    // Decodes one JSON document holding an array of records. Throws VectorvaultError.
    QList<SimilarityIndex::IndexItem> decodeArray(QByteArrayView json, qsizetype readable);

private:
    struct Parser;
    std::unique_ptr<Parser> m_parser;
};

} // namespace vectorvault
