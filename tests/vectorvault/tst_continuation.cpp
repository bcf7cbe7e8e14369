#include "vectorvault/ContextCallback.h"
#include "vectorvault/Continuation.h"
#include "vectorvault/VectorvaultError.h"

#include <QPromise>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vectorvault;

Q_DECLARE_METATYPE(QFuture<int>)

namespace {

QFuture<int> failed(std::exception_ptr error)
{
    return QtFuture::makeExceptionalFuture<int>(error);
}

QFuture<int> cancelled()
{
    QPromise<int> promise;
    promise.start();
    promise.future().cancel();
    promise.finish();
    return promise.future();
}

// What a chain of then, onFailed and onCanceled handed on: a result, the text of a failure, or "cancelled".
QString outcomeOf(QFuture<int> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 5000))
        return QStringLiteral("unfinished");
    try {
        future.waitForFinished();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return future.isCanceled() ? QStringLiteral("cancelled") : QString::number(future.result());
}

// Finished by a producer that gave no result, as a broken provider may.
QFuture<int> finishedWithoutResult()
{
    QPromise<int> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

} // namespace

class ContinuationTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pool threads finish the futures while their continuations are attached: each is delivered once, on the
    // context's thread. Qt 6.4's own QFuture::then ran some of these twice and crashed.
    void everyContinuationRunsOnceOnItsContextsThread()
    {
        constexpr int count = 20000;
        QObject context;
        std::vector<int> deliveries(count, 0);
        int offThread = 0;
        int delivered = 0;
        for (int i = 0; i < count; ++i) {
            continueOn(&context, QtConcurrent::run([i] { return i; })).then([&](int value) {
                ++deliveries[value];
                offThread += QThread::currentThread() != context.thread();
                ++delivered;
            });
            if (i % 200 == 199)
                QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(delivered, count, 60000);
        // Anything delivered a second time would have been posted by now.
        QCoreApplication::processEvents();
        QCOMPARE(delivered, count);
        QCOMPARE(std::count(deliveries.cbegin(), deliveries.cend(), 1), count);
        QCOMPARE(offThread, 0);
    }

    void outcomesPassAlongTheChain_data()
    {
        QTest::addColumn<QFuture<int>>("source");
        QTest::addColumn<QString>("expected");
        const auto ready = [](int value) { return QtFuture::makeReadyFuture(value); };
        QTest::newRow("a result goes through then") << ready(20) << QStringLiteral("21");
        QTest::newRow("a failure of the handled type is handled")
            << failed(std::make_exception_ptr(VectorvaultError(QStringLiteral("no file"))))
            << QStringLiteral("handled no file");
        QTest::newRow("a failure of another type passes on")
            << failed(std::make_exception_ptr(std::runtime_error("disk"))) << QStringLiteral("disk");
        QTest::newRow("a cancellation is handled") << cancelled() << QStringLiteral("-1");
        QTest::newRow("no result is handled as a cancellation") << finishedWithoutResult() << QStringLiteral("-1");
        QTest::newRow("a result from a pool thread") << QtConcurrent::run([] { return 40; }) << QStringLiteral("41");
        QTest::newRow("a failure from a pool thread")
            << QtConcurrent::run([]() -> int { throw VectorvaultError(QStringLiteral("late")); })
            << QStringLiteral("handled late");
    }

    void outcomesPassAlongTheChain()
    {
        QFETCH(QFuture<int>, source);
        QFETCH(QString, expected);
        QObject context;
        int lastHandled = 0;
        const QFuture<int> chain = continueOn(&context, source)
                                       .then([](int value) { return value + 1; })
                                       .onFailed([&](const VectorvaultError& error) -> int {
                                           lastHandled = 1;
                                           throw std::runtime_error(("handled " + error.message()).toStdString());
                                       })
                                       .onCanceled([] { return -1; });
        QCOMPARE(outcomeOf(chain), expected);
    }

    // A handler that gives a future hands on that future's outcome; one that takes the future runs on any outcome.
    void aReturnedFutureIsFollowedAndAFutureHandlerSeesEveryOutcome()
    {
        QObject context;
        const QFuture<int> unwrapped = continueOn(&context, QtFuture::makeReadyFuture(2)).then([](int value) {
            return QtConcurrent::run([value] { return value * 10; });
        });
        QCOMPARE(outcomeOf(unwrapped), QStringLiteral("20"));

        const QFuture<int> seen = continueOn(&context, cancelled()).then([](const QFuture<int>& finished) {
            return finished.isCanceled() ? 7 : 0;
        });
        QCOMPARE(outcomeOf(seen), QStringLiteral("7"));

        const QFuture<void> untyped =
            continueOn(&context, QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("x"))))
                .onFailed([] {});
        QVERIFY(QTest::qWaitFor([&] { return untyped.isFinished(); }, 5000));
        QVERIFY(!untyped.isCanceled());
    }

    // As with Qt's own continuations, so that a change made from results at hand is in place before the caller goes
    // on.
    void aChainOverFinishedFuturesCompletesAtOnce()
    {
        QObject context;
        int handled = 0;
        const QFuture<int> chain = continueOn(&context, QtFuture::makeReadyFuture(1))
                                       .then([&](int value) {
                                           ++handled;
                                           return value + 1;
                                       })
                                       .onFailed([] { return 0; });
        QCOMPARE(handled, 1);
        QVERIFY(chain.isFinished());
        QCOMPARE(chain.result(), 2);
    }

    void aContextGoneBeforeTheFutureEndsGetsNothing()
    {
        auto context = std::make_unique<QObject>();
        QPromise<int> source;
        source.start();
        bool ran = false;
        const QFuture<int> chain = continueOn(context.get(), source.future()).then([&](int value) {
            ran = true;
            return value;
        });
        context.reset();
        source.addResult(1);
        source.finish();
        QCOMPARE(outcomeOf(chain), QStringLiteral("cancelled"));
        QVERIFY(!ran);
    }

    // Asked for on a pool thread, a continuation still runs on its context's thread, whether its future had finished
    // or finishes later, and so does a callback tied to the context.
    void theRoadAskedForOnAPoolThreadDeliversOnTheContextsThread_data()
    {
        QTest::addColumn<bool>("finishedFirst");
        QTest::newRow("a finished future") << true;
        QTest::newRow("a future that finishes later") << false;
    }
    void theRoadAskedForOnAPoolThreadDeliversOnTheContextsThread()
    {
        QFETCH(bool, finishedFirst);
        QObject context;
        QPromise<int> source;
        source.start();
        if (finishedFirst) {
            source.addResult(1);
            source.finish();
        }
        std::atomic<QThread*> handledOn = nullptr;
        std::atomic<QThread*> calledBackOn = nullptr;
        const ContextCallback<int> callback(&context,
                                            [&calledBackOn](int) { calledBackOn = QThread::currentThread(); });
        // Waited for without waitForFinished, which would run the task on this thread.
        const QFuture<void> asked = QtConcurrent::run([&context, &handledOn, &callback, future = source.future()] {
            continueOn(&context, future).then([&handledOn](int) { handledOn = QThread::currentThread(); });
            callback(1);
        });
        QTRY_VERIFY(asked.isFinished());
        if (!finishedFirst) {
            source.addResult(1);
            source.finish();
        }
        QTRY_VERIFY(handledOn.load());
        QCOMPARE(handledOn.load(), QThread::currentThread());
        QTRY_VERIFY(calledBackOn.load());
        QCOMPARE(calledBackOn.load(), QThread::currentThread());
    }

    // A callback tied to a context that is gone calls nothing.
    void aCallbackWhoseContextIsGoneCallsNothing()
    {
        auto context = std::make_unique<QObject>();
        int calls = 0;
        const ContextCallback<int> callback(context.get(), [&calls](int) { ++calls; });
        callback(1);
        context.reset();
        callback(2);
        QCOMPARE(calls, 1);
        QVERIFY(!callback.reachesContext());
    }

    void allFinishedWaitsForEveryOutcome()
    {
        QObject context;
        QPromise<int> last;
        last.start();
        const QList<QFuture<int>> futures{QtConcurrent::run([] { return 1; }), cancelled(),
                                          failed(std::make_exception_ptr(std::runtime_error("x"))), last.future()};
        const QFuture<void> all = whenAllFinished(&context, futures);
        QTRY_VERIFY(futures.first().isFinished());
        QCoreApplication::processEvents();
        QVERIFY(!all.isFinished());
        last.addResult(4);
        last.finish();
        QTRY_VERIFY(all.isFinished());
        QVERIFY(!all.isCanceled());
        QVERIFY(whenAllFinished(&context, QList<QFuture<int>>()).isFinished());
    }
};

QTEST_GUILESS_MAIN(ContinuationTest)
#include "tst_continuation.moc"
