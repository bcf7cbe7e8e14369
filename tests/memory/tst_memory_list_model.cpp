#include "WordCountEmbeddings.h"

#include "memory/MemoryListModel.h"
#include "memory/SimilarityIndexController.h"
#include "vectorvault/VectorvaultLog.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using quillwork::MemoryListModel;
using quillwork::SimilarityIndexController;

namespace {

QStringList shownTexts(const MemoryListModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.item(row).text);
    return texts;
}

} // namespace

// The memory list's rows: the memory's chunks newest first, narrowed by the search text.
class tst_MemoryListModel final : public QObject {
    Q_OBJECT

private:
    std::shared_ptr<WordCountEmbeddings> m_embeddings;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SimilarityIndexController> m_memory;

    void add(const QString& text)
    {
        QFuture<quillwork::AddResult> added = m_memory->add(text, QString(), QStringLiteral("user"));
        QTRY_VERIFY_WITH_TIMEOUT(added.isFinished(), 30000);
    }

private Q_SLOTS:
    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        m_embeddings = std::make_shared<WordCountEmbeddings>();
        m_folder = std::make_unique<QTemporaryDir>();
        m_memory = std::make_unique<SimilarityIndexController>(
            QStringLiteral("Quillwork"),
            quillwork::MemoryModel{m_embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")},
            m_folder->path());
    }
    void cleanup()
    {
        m_memory.reset();
        vectorvault::setLogSink({});
    }

    void noMemoryPublishedShowsNoRows()
    {
        MemoryListModel model(*m_memory, QStringLiteral("en_US"));
        QCOMPARE(model.rowCount(), 0);
        model.setSearchText(QStringLiteral("x"));
        QVERIFY(model.isSettled());
        QCOMPARE(model.rowCount(), 0);
    }

    void newestFirstAndNarrowedBySearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no search") << QString()
                                   << QStringList({QStringLiteral("Lunch at the CAFE."),
                                                   QStringLiteral("Garden notes."),
                                                   QStringLiteral("Le café du coin.")});
        QTest::newRow("accents and case")
            << QStringLiteral("Café")
            << QStringList({QStringLiteral("Lunch at the CAFE."), QStringLiteral("Le café du coin.")});
        QTest::newRow("one") << QStringLiteral("GARDEN") << QStringList(QStringLiteral("Garden notes."));
        QTest::newRow("none") << QStringLiteral("zebra") << QStringList();
    }
    void newestFirstAndNarrowedBySearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        add(QStringLiteral("Le café du coin."));
        add(QStringLiteral("Garden notes."));
        add(QStringLiteral("Lunch at the CAFE."));
        MemoryListModel model(*m_memory, QStringLiteral("en_US"));
        model.setSearchText(search);
        QTRY_VERIFY_WITH_TIMEOUT(model.isSettled(), 30000);
        QCOMPARE(shownTexts(model), shown);
    }

    // The first search may end before the second is asked for (a busy machine can pause this thread that long): its
    // rows may show until then, but never after.
    void theLastSearchWins()
    {
        add(QStringLiteral("Le café du coin."));
        add(QStringLiteral("Garden notes."));
        MemoryListModel model(*m_memory, QStringLiteral("en_US"));
        model.setSearchText(QStringLiteral("cafe"));
        QList<QStringList> shownWhenSettled;
        connect(&model, &MemoryListModel::settled, this,
                [&shownWhenSettled, &model] { shownWhenSettled.append(shownTexts(model)); });
        model.setSearchText(QStringLiteral("garden"));
        QTRY_VERIFY_WITH_TIMEOUT(model.isSettled(), 30000);
        QCOMPARE(shownWhenSettled, QList<QStringList>{QStringList(QStringLiteral("Garden notes."))});
    }

    // No thread of the pool waits for another, so a pool of one thread (a machine with one core) searches too.
    void searchesWithOneThread()
    {
        add(QStringLiteral("Garden notes."));
        add(QStringLiteral("Le café du coin."));
        QThreadPool& pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        const auto restore = qScopeGuard([&pool, threads] { pool.setMaxThreadCount(threads); });
        pool.setMaxThreadCount(1);
        MemoryListModel model(*m_memory, QStringLiteral("en_US"));
        model.setSearchText(QStringLiteral("cafe"));
        QTRY_VERIFY_WITH_TIMEOUT(model.isSettled(), 30000);
        QCOMPARE(shownTexts(model), QStringList(QStringLiteral("Le café du coin.")));
    }

    // Every search thread reads the same items and pattern: none may reallocate one under the others, as
    // QString::utf16() does with raw characters (or a literal's).
    void searchThreadsOnlyReadWhatTheyShare()
    {
        static const char16_t characters[] = u"<café au lait><crème brûlée>";
        const auto* raw = reinterpret_cast<const QChar*>(characters);
        const auto textAt = [raw](qsizetype position) { return position % 2 == 0 ? raw + 1 : raw + 15; };
        MemoryListModel::Items items;
        QList<qsizetype> expected;
        for (qsizetype position = 0; position < 2000; ++position) {
            items.append(
                {QStringLiteral("chunk_%1").arg(position), QString::fromRawData(textAt(position), 12), {}, {}});
            if (position % 2 == 0)
                expected.append(position);
        }
        const QString pattern = QString::fromRawData(raw + 1, 4);
        QFuture<QList<qsizetype>> rows = MemoryListModel::matchingRows(items, pattern, QStringLiteral("en_US"));
        QTRY_VERIFY_WITH_TIMEOUT(rows.isFinished(), 30000);
        QCOMPARE(rows.result(), expected);
        for (qsizetype position = 0; position < items.size(); ++position)
            QVERIFY(items.at(position).text.constData() == textAt(position));
    }

    void aChangeOfTheMemoryIsSearchedToo()
    {
        add(QStringLiteral("Garden notes."));
        MemoryListModel model(*m_memory, QStringLiteral("en_US"));
        model.setSearchText(QStringLiteral("garden"));
        QTRY_VERIFY_WITH_TIMEOUT(model.isSettled(), 30000);
        add(QStringLiteral("More garden work."));
        add(QStringLiteral("Something else."));
        QTRY_COMPARE_WITH_TIMEOUT(shownTexts(model),
                                  QStringList({QStringLiteral("More garden work."), QStringLiteral("Garden notes.")}),
                                  30000);
    }
};

QTEST_GUILESS_MAIN(tst_MemoryListModel)
#include "tst_memory_list_model.moc"
