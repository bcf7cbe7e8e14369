#include "GoldenMemory.h"

#include "vectorvault/VectorvaultError.h"
#include "vectorvault/stores/BinaryStore.h"
#include "vectorvault/stores/IndexItemJson.h"
#include "vectorvault/stores/MemoryFile.h"
#include "vectorvault/stores/RecordFraming.h"
#include "vectorvault/stores/RecordStream.h"
#include "vectorvault/stores/XzCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <lzma.h>
#include <sys/stat.h>

#include <bit>
#include <limits>

using namespace vectorvault;
using Item = SimilarityIndex::IndexItem;

namespace {

const QString goldenPath = QStringLiteral(QUILLWORK_TEST_DATA "/vectorvault/Golden.dat");

QByteArray lengthField(qint32 length)
{
    QByteArray field(4, '\0');
    qToLittleEndian(length, field.data());
    return field;
}

QByteArray record(const QByteArray& json)
{
    return lengthField(qint32(json.size())) + json;
}

QByteArray xzTool(const QStringList& arguments, const QByteArray& input)
{
    QProcess xz;
    xz.start(QStringLiteral("xz"), arguments);
    xz.write(input);
    xz.closeWriteChannel();
    if (!xz.waitForFinished(30000) || xz.exitCode() != 0)
        return {};
    return xz.readAllStandardOutput();
}

// A second reader of the format, apart from the library's: the xz tool, the length fields and Qt's JSON parser.
QList<Item> decodeIndependently(const QByteArray& file)
{
    const QByteArray body = xzTool({QStringLiteral("-dc")}, file);
    QList<Item> items;
    for (qsizetype offset = 0; offset + 4 <= body.size();) {
        const qint32 length = qFromLittleEndian<qint32>(body.constData() + offset);
        const QJsonObject object = QJsonDocument::fromJson(body.mid(offset + 4, length)).object();
        Item item{object.value(QLatin1String("id")).toString(), object.value(QLatin1String("text")).toString(), {}, {}};
        for (const QJsonValue v : object.value(QLatin1String("embedding")).toArray())
            item.embedding.append(float(v.toDouble()));
        const QJsonObject metadata = object.value(QLatin1String("metadata")).toObject();
        for (auto entry = metadata.begin(); entry != metadata.end(); ++entry)
            item.metadata.insert(entry.key(), entry.value().toString());
        items.append(item);
        offset += 4 + length;
    }
    return items;
}

// Equal records; vector elements equal bit for bit, or only as numbers (0 == -0) for the second decoder, whose
// JSON parser reads "-0" as an integer.
bool sameItems(const QList<Item>& a, const QList<Item>& b, bool bitForBit = true)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].metadata != b[i].metadata ||
            a[i].embedding.size() != b[i].embedding.size())
            return false;
        for (qsizetype e = 0; e < a[i].embedding.size(); ++e)
            if (bitForBit ? std::bit_cast<quint32>(a[i].embedding[e]) != std::bit_cast<quint32>(b[i].embedding[e])
                          : a[i].embedding[e] != b[i].embedding[e])
                return false;
    }
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An xz file whose index promises `bodySize` bytes while its one block is a few bytes of nothing: what the index at
// the end says is all a reader may look at before it decides to read the rest.
QByteArray forgedXzIndex(quint64 bodySize)
{
    constexpr size_t blockSize = 64;
    lzma_stream_flags flags{};
    flags.version = 0;
    flags.check = LZMA_CHECK_CRC64;
    QByteArray header(LZMA_STREAM_HEADER_SIZE, '\0');
    lzma_index* index = lzma_index_init(nullptr);
    QByteArray indexBytes(index ? 1024 : 0, '\0');
    size_t written = 0;
    const bool made = index &&
                      lzma_stream_header_encode(&flags, reinterpret_cast<uint8_t*>(header.data())) == LZMA_OK &&
                      lzma_index_append(index, nullptr, blockSize, bodySize) == LZMA_OK &&
                      lzma_index_buffer_encode(index, reinterpret_cast<uint8_t*>(indexBytes.data()), &written,
                                               size_t(indexBytes.size())) == LZMA_OK;
    flags.backward_size = index ? lzma_index_size(index) : 0;
    lzma_index_end(index, nullptr);
    QByteArray footer(LZMA_STREAM_HEADER_SIZE, '\0');
    if (!made || lzma_stream_footer_encode(&flags, reinterpret_cast<uint8_t*>(footer.data())) != LZMA_OK)
        return {};
    return header + QByteArray(blockSize, '\x5a') + indexBytes.left(qsizetype(written)) + footer;
}

// Kept out of the test class, where moc would trip over them.
const QByteArray brokenJson = QByteArrayLiteral("{\"id\":\"a\",\"text\":");
const QByteArray lenientJson =
    " { \"metadata\" : { \"a\\u00e9\" : \"\\\"x\\\"\" }, \"extra\": [1, {\"y\": null}],\n"
    "  \"embedding\" : [ -0.0 , 1E2, 2.5e-1, 7, 1e-50, -1e-999, 1000e-400 ], \"text\" : \"t\\/\\u00e9\\ud83d\\ude00\","
    " \"id\" : \"i\" } ";

} // namespace

class MemoryFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The golden file reads as its records, through the library and through a second decoder, and writing the same
    // records gives the same body: the format cannot drift unnoticed.
    void goldenFile()
    {
        const QByteArray golden = readFile(goldenPath);
        QVERIFY(!golden.isEmpty());
        QVERIFY(sameItems(MemoryFile::decode(golden), goldenMemory()));
        QVERIFY(sameItems(decodeIndependently(golden), goldenMemory(), false));
        const QByteArray goldenBody = xzTool({QStringLiteral("-dc")}, golden);
        QVERIFY(!goldenBody.isEmpty());
        QCOMPARE(xzTool({QStringLiteral("-dc")}, MemoryFile::encode(goldenMemory())), goldenBody);
    }

    void recordOf51BytesIsPrecededByItsLength()
    {
        const Item item{QStringLiteral("a"), QStringLiteral("bc"), {}, {}};
        const QByteArray body = XzCodec::decompress(MemoryFile::encode({item}));
        QCOMPARE(body.size(), 55);
        QCOMPARE(body.left(4), QByteArray::fromHex("33000000"));
    }

    void roundTripIsBitForBit()
    {
        QRandomGenerator random(3);
        QList<Item> items;
        for (int i = 0; i < 2; ++i) {
            Item item{QStringLiteral("id%1").arg(i), QStringLiteral("text %1").arg(i), {}, {{"k", "v"}}};
            for (int e = 0; e < 512; ++e)
                item.embedding.append(std::bit_cast<float>(random.generate() & 0xBF7FFFFFu)); // finite, any size
            items.append(item);
        }
        QVERIFY(sameItems(MemoryFile::decode(MemoryFile::encode(items)), items));
        QVERIFY(sameItems(decodeIndependently(MemoryFile::encode(items)), items, false));
    }

    // The body comes out of the decoder in pieces; records and length fields cut anywhere read the same.
    void bodyInPiecesOfAnySize_data()
    {
        QTest::addColumn<int>("pieceSize");
        for (int size : {1, 2, 3, 5, 7, 64, 1000, 1 << 20})
            QTest::addRow("%d bytes", size) << size;
    }

    void bodyInPiecesOfAnySize()
    {
        QFETCH(int, pieceSize);
        const QByteArray body = XzCodec::decompress(readFile(goldenPath));
        RecordStream stream;
        for (qsizetype offset = 0; offset < body.size(); offset += pieceSize) {
            QByteArray piece = body.mid(offset, pieceSize);
            piece.reserve(piece.size() + IndexItemJson::readPadding());
            stream.add(piece);
        }
        QVERIFY(sameItems(stream.finish(), goldenMemory()));

        RecordStream cut;
        const QByteArray shortened = body.left(body.size() - 1);
        for (qsizetype offset = 0; offset < shortened.size(); offset += pieceSize) {
            QByteArray piece = shortened.mid(offset, pieceSize);
            piece.reserve(piece.size() + IndexItemJson::readPadding());
            cut.add(piece);
        }
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, cut.finish());
    }

    void emptyIndex()
    {
        const QByteArray file = MemoryFile::encode({});
        QVERIFY(!file.isEmpty());
        QVERIFY(xzTool({QStringLiteral("-dc")}, file).isEmpty());
        QCOMPARE(MemoryFile::decode(file), QList<Item>());
        QCOMPARE(MemoryFile::decode(QByteArray()), QList<Item>());
    }

    // A body many times larger than its compressed file is read whole, not cut at an allowance.
    void highlyCompressibleBodyReadsWhole()
    {
        const QList<Item> items(3000,
                                Item{QStringLiteral("same"), QStringLiteral("same text"), Embedding(64, 0.5f), {}});
        const QByteArray file = MemoryFile::encode(items);
        QVERIFY(XzCodec::decompress(file).size() > 20 * file.size());
        QCOMPARE(MemoryFile::decode(file).size(), items.size());
    }

    // Files that do not hold a whole, well-formed memory fail the read; none reads as an empty memory.
    void damagedFilesFail_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray golden = readFile(goldenPath);
        const auto compressed = [](const QByteArray& body) {
            return xzTool({QStringLiteral("-0"), QStringLiteral("-c")}, body);
        };
        const QByteArray good = record(R"({"id":"a","text":"b","embedding":[1],"metadata":{}})");

        QTest::newRow("not an xz stream") << QByteArray("not a memory file at all");
        QTest::newRow("stream cut short") << golden.left(golden.size() - 20);
        QTest::newRow("stream cut in its header") << golden.left(8);
        QTest::newRow("stray bytes after the stream") << golden + QByteArray("junk");
        QTest::newRow("one byte changed") << [&] {
            QByteArray b = golden;
            b[b.size() / 2] = char(b[b.size() / 2] ^ 0x20);
            return b;
        }();
        QTest::newRow("negative length") << compressed(good + lengthField(-5) + "abc");
        QTest::newRow("record runs past the end") << compressed(good + lengthField(100) + "{}");
        QTest::newRow("fewer than 4 bytes for a length") << compressed(good + QByteArray(2, '\0'));
        QTest::newRow("broken JSON") << compressed(good + record(brokenJson));
        QTest::newRow("missing embedding") << compressed(record(R"({"id":"a","text":"b","metadata":{}})"));
        QTest::newRow("missing metadata") << compressed(record(R"({"id":"a","text":"b","embedding":[]})"));
        QTest::newRow("id not a string") << compressed(record(R"({"id":1,"text":"b","embedding":[],"metadata":{}})"));
        QTest::newRow("metadata value not a string")
            << compressed(record(R"({"id":"a","text":"b","embedding":[],"metadata":{"k":1}})"));
        QTest::newRow("number beyond a float")
            << compressed(record(R"({"id":"a","text":"b","embedding":[1e39],"metadata":{}})"));
        QTest::newRow("number beyond a double")
            << compressed(record(R"({"id":"a","text":"b","embedding":[1e999],"metadata":{}})"));
        QTest::newRow("negative number beyond a double")
            << compressed(record(R"({"id":"a","text":"b","embedding":[-0.00001e400],"metadata":{}})"));
        QTest::newRow("not a JSON number")
            << compressed(record(R"({"id":"a","text":"b","embedding":[01],"metadata":{}})"));
        QTest::newRow("string in the vector")
            << compressed(record(R"({"id":"a","text":"b","embedding":["1"],"metadata":{}})"));
        QTest::newRow("content after the object")
            << compressed(record(R"({"id":"a","text":"b","embedding":[],"metadata":{}} {})"));
        QTest::newRow("invalid UTF-8") << compressed(
            record("{\"id\":\"\xff\",\"text\":\"b\",\"embedding\":[],\"metadata\":{}}"));
    }

    void damagedFilesFail()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!file.isEmpty());
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, MemoryFile::decode(file));
    }

    // Any valid JSON of the record's shape reads: other key order, white space, escapes, extra keys, number forms.
    void lenientReading()
    {
        const QByteArray json = lenientJson;
        const QList<Item> items = MemoryFile::decode(XzCodec::compress(record(json)));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].id, QStringLiteral("i"));
        QCOMPARE(items[0].text, QStringLiteral("t/\u00e9") + QString::fromUcs4(U"\U0001F600"));
        QCOMPARE(items[0].embedding, (Embedding{-0.0f, 100.0f, 0.25f, 7.0f, 0.0f, -0.0f, 0.0f}));
        QCOMPARE(items[0].metadata, (SimilarityIndex::Metadata{{QStringLiteral("a\u00e9"), QStringLiteral("\"x\"")}}));
    }

    void vectorThatIsNotFiniteFailsTheWrite_data()
    {
        QTest::addColumn<float>("value");
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinity") << -std::numeric_limits<float>::infinity();
    }

    void vectorThatIsNotFiniteFailsTheWrite()
    {
        QFETCH(float, value);
        QVERIFY_THROWS_EXCEPTION(VectorvaultError, MemoryFile::encode({Item{"a", "b", {1, value}, {}}}));
    }

    void recordTooLongForItsLengthField()
    {
        QCOMPARE(RecordFraming::lengthField(std::numeric_limits<qint32>::max()), std::numeric_limits<qint32>::max());
        QVERIFY_THROWS_EXCEPTION(VectorvaultError,
                                 RecordFraming::lengthField(qint64(std::numeric_limits<qint32>::max()) + 1));
    }

    // Files that would take the machine's memory or time are refused by their sizes before they are read whole, as
    // is anything in place of the file that is not a regular file.
    void oversizedOrIrregularFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("device") << "device"
                                << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("sparse 3 GB file") << "sparse"
                                          << "The memory file <file> has 3221225472 bytes, more than the";
        QTest::newRow("index promising 5 GB") << "forged index"
                                              << "The memory file <file> unpacks to 5368709120 bytes";
        QTest::newRow("length field promising 2 GB") << "long record"
                                                     << "claims 2147483632 bytes";
        QTest::newRow("empty records") << "empty records"
                                       << "empty record";
        QTest::newRow("a million records and one") << "many records"
                                                   << "more than 1000000 records";
    }

    void oversizedOrIrregularFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Quillwork.dat"));
        const auto write = [&path](const QByteArray& bytes) {
            QVERIFY(!bytes.isEmpty());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Quillwork.dat")));
        } else if (kind == QLatin1String("sparse")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(qint64(3) << 30));
        } else if (kind == QLatin1String("forged index")) {
            write(forgedXzIndex(quint64(5) << 30));
        } else if (kind == QLatin1String("long record")) {
            write(XzCodec::compress(lengthField(0x7ffffff0) + QByteArray(1 << 20, ' ')));
        } else if (kind == QLatin1String("empty records")) {
            write(XzCodec::compress(QByteArray(4 << 20, '\0')));
        } else {
            const QByteArray one = record(R"({"id":"","text":"","embedding":[],"metadata":{}})");
            write(XzCodec::compress(one.repeated(RecordStream::maximumRecordCount + 1)));
        }
        try {
            BinaryStore().read(path);
            QFAIL("the file was read");
        } catch (const VectorvaultError& error) {
            // A refusal by size names the file it refused.
            QVERIFY2(error.message().contains(QString(reason).replace(QStringLiteral("<file>"), path)),
                     qPrintable(error.message()));
        }
    }

    // The indexes at the end of a well-formed file give its body's size without decompressing it.
    void uncompressedSizeComesFromTheIndex()
    {
        QFile golden(goldenPath);
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(XzCodec::uncompressedSize(golden), quint64(XzCodec::decompress(readFile(goldenPath)).size()));
    }
};

QTEST_GUILESS_MAIN(MemoryFileTest)
#include "tst_memory_file.moc"
