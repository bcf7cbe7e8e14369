// The quit road on its own: it waits for the memorizes under way, and a bound that passes ends the wait with word
// that the text was not stored. The program's own quit roads are tried end to end in tst_quit_while_memorizing.
#include "memory/QuitOnceStored.h"
#include "memory/SimilarityIndexController.h"
#include "services/UserNotificationSender.h"
#include "tests/support/RecordingNotificationCenter.h"
#include "tests/support/WordCountEmbeddings.h"

#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// Holds every vector until told to give them; answers at once from then on.
class HeldEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    using Vector = std::optional<vectorvault::Embedding>;

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return nullptr; }
    std::any model() const override { return {}; }
    QFuture<Vector> encode(const QString& text) override
    {
        if (m_given) {
            return m_words.encode(text);
        }
        m_held.push_back({std::make_unique<QPromise<Vector>>(), text});
        m_held.back().promise->start();
        return m_held.back().promise->future();
    }
    int heldCount() const { return int(m_held.size()); }
    void give()
    {
        m_given = true;
        for (Held& held : m_held) {
            held.promise->addResult(m_words.encode(held.text).result());
            held.promise->finish();
        }
        m_held.clear();
    }

private:
    struct Held {
        std::unique_ptr<QPromise<Vector>> promise;
        QString text;
    };
    WordCountEmbeddings m_words;
    std::vector<Held> m_held;
    bool m_given = false;
};

} // namespace

class tst_QuitOnceStored final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aQuitWaitsForTheMemorizeUnderWay_data();
    void aQuitWaitsForTheMemorizeUnderWay();
};

void tst_QuitOnceStored::aQuitWaitsForTheMemorizeUnderWay_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("nothing under way") << "none";
    QTest::newRow("the memorize ends") << "stored";
    QTest::newRow("the bound passes") << "bound";
}

void tst_QuitOnceStored::aQuitWaitsForTheMemorizeUnderWay()
{
    QFETCH(QString, ending);
    const QTemporaryDir folder;
    auto embeddings = std::make_shared<HeldEmbeddings>();
    SimilarityIndexController memory(
        QStringLiteral("Quillwork"),
        MemoryModel{embeddings, QStringLiteral("NativeEmbeddings"), QStringLiteral("native")}, folder.path());
    testing::RecordingNotificationCenter center;
    UserNotificationSender notifications(center);
    int quits = 0;
    const auto bound = ending == QLatin1String("bound") ? 300ms : 1h;
    QuitOnceStored quit(
        memory, notifications, [&quits] { ++quits; }, bound);

    QFuture<MemorizeOutcome> memorized;
    if (ending != QLatin1String("none")) {
        memorized = memory.memorize(QStringLiteral("The spare key hangs behind the kitchen door."), {}, {});
        QTRY_COMPARE(embeddings->heldCount(), 1);
    }
    quit.requestQuit();
    if (ending == QLatin1String("none")) {
        QCOMPARE(quits, 1);
        QVERIFY(center.shown.isEmpty());
        return;
    }
    QCOMPARE(center.shown.size(), 1);
    QCOMPARE(center.shown.first().message, QStringLiteral("Quillwork quits once your text is stored."));
    QCOMPARE(quits, 0);
    if (ending == QLatin1String("stored")) {
        embeddings->give();
        QTRY_COMPARE(quits, 1);
        QVERIFY(memorized.isFinished());
        QVERIFY(memorized.result().isRemembered());
        QCOMPARE(center.shown.size(), 1);
    } else {
        QTRY_COMPARE(quits, 1);
        QVERIFY(!memorized.isFinished());
        QCOMPARE(center.shown.size(), 2);
        QCOMPARE(center.shown.last().message, QStringLiteral("Your text was not stored: Quillwork quit before it "
                                                             "was. Memorize it again once Quillwork runs."));
        embeddings->give();
        QTRY_VERIFY(memorized.isFinished());
    }
    quit.requestQuit();
    QCOMPARE(quits, 1);
}

QTEST_GUILESS_MAIN(tst_QuitOnceStored)
#include "tst_quit_once_stored.moc"
