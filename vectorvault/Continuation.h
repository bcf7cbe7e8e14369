#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// The program's one road from a future to the code that waits for it.
//
// Qt 6.4.2's QFuture::then, onFailed, onCanceled and QtFuture::whenAll can run a continuation twice when it is
// attached just as another thread finishes the future: the second run meets a promise the first moved away and
// crashes. A QFutureWatcher has no such window (the future posts its notifications to the watcher under its own
// mutex), so every continuation here is delivered by a watcher of its own, once, on its context's thread.
//
// Where it differs from Qt's own continuations:
// - A handler that returns a future hands on that future's outcome once it has finished: the returned future is
//   followed, where Qt's `then` would hand on the future itself (until `unwrap`).
// - A step whose future is already finished runs at once; one that finishes later, even on the context's own
//   thread, is handed over on the next turn of the context's event loop, never inside the code that finished it.
// - Hand-backs are not in call order when one future is already finished: its handler runs before this returns,
//   ahead of handlers attached earlier to futures that finish later (or that have finished, but whose watcher has
//   not yet delivered).
// - `whenAllFinished` takes a context: once its context is gone, the future it returned ends cancelled.
// - The thread rule holds in every build: a step asked for on another thread than its context's is handed over to
//   the context's thread (and dropped with everything else for the context if that goes first).

namespace vectorvault {

namespace continuation_detail {

// The road's thread rule: what it delivers to `context` runs on the context's thread. Asked for there, `call` runs
// at once; asked for on another thread, it goes to the context's event loop, which drops it, as every other event
// for the context, when the context is deleted first. The caller keeps the context alive during this call.
template <typename Call> void onContextThread(QObject* context, Call call)
{
    if (!context)
        qFatal("Continuation road: a continuation or callback needs a context object, on whose thread it runs");
    if (context->thread() == QThread::currentThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

// The exception a finished future holds, if any.
template <typename T> std::exception_ptr failureOf(QFuture<T> finished)
{
    try {
        finished.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Whether a finished future ended without a result to hand on: cancelled, or finished by a producer that broke its
// word and gave none. Reading the missing result would crash, so the road hands on a cancellation in its place.
template <typename T> bool endedWithoutResult(const QFuture<T>& finished)
{
    if constexpr (std::is_void_v<T>)
        return finished.isCanceled();
    else
        return finished.isCanceled() || finished.resultCount() == 0;
}

template <typename T> void cancel(QPromise<T>& promise)
{
    promise.future().cancel();
    promise.finish();
}

template <typename T> void fail(QPromise<T>& promise, std::exception_ptr error)
{
    promise.setException(error);
    promise.finish();
}

template <typename T> struct IsFuture : std::false_type {};
template <typename T> struct IsFuture<QFuture<T>> : std::true_type {
    using Value = T;
};

template <typename F> struct FirstArgument : FirstArgument<decltype(&F::operator())> {};
template <typename C, typename R, typename A> struct FirstArgument<R (C::*)(A) const> {
    using Type = std::remove_cvref_t<A>;
};
template <typename C, typename R, typename A> struct FirstArgument<R (C::*)(A)> {
    using Type = std::remove_cvref_t<A>;
};

// What a handler of `T` is called with: the result, or nothing for a future without one.
template <typename T, typename F> decltype(auto) callWithResult(F& handler, const QFuture<T>& finished)
{
    if constexpr (std::is_void_v<T>)
        return handler();
    else
        return handler(finished.result());
}

template <typename T, typename F> constexpr bool takesFinishedFuture()
{
    if constexpr (std::is_void_v<T>)
        return !std::is_invocable_v<F&> && std::is_invocable_v<F&, QFuture<T>>;
    else
        return !std::is_invocable_v<F&, const T&> && std::is_invocable_v<F&, QFuture<T>>;
}

template <typename T, typename F> struct HandlerResult {
    using type = decltype(callWithResult<T>(std::declval<F&>(), std::declval<const QFuture<T>&>()));
};

template <typename Result> struct ValueOf {
    using Type = Result;
};
template <typename U> struct ValueOf<QFuture<U>> {
    using Type = U;
};

} // namespace continuation_detail

// Calls `handle(finished)` once `future` has finished, whether with a result, an exception or cancelled, on
// `context`'s thread and exactly once; never once `context` is gone. The context's thread runs an event loop. Called
// on that thread, a future that has already finished is handled at once, before this returns, as Qt's own
// continuations handle one on their context's thread: a chain over results at hand completes in one go. Called on
// another thread, the watch starts on the context's thread (see onContextThread).
template <typename T, typename Handle> void whenFinished(const QFuture<T>& future, QObject* context, Handle handle)
{
    continuation_detail::onContextThread(context, [future, context, handle = std::move(handle)]() mutable {
        if (future.isFinished()) {
            handle(future);
            return;
        }
        auto* watcher = new QFutureWatcher<T>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, handle = std::move(handle)]() mutable {
                             Handle deliver = std::move(handle);
                             watcher->disconnect(watcher);
                             watcher->deleteLater();
                             deliver(watcher->future());
                         });
        watcher->setFuture(future);
    });
}

// Ends `promise` as `finished` ended: with what `convert` makes of its result (or throws), with its exception, or
// cancelled (also when it finished without its result). `finished` must have finished.
template <typename T, typename S, typename Convert>
void settle(QPromise<T>& promise, const QFuture<S>& finished, Convert convert)
{
    using namespace continuation_detail;
    if (std::exception_ptr error = failureOf(finished)) {
        fail(promise, error);
        return;
    }
    if (endedWithoutResult(finished)) {
        cancel(promise);
        return;
    }
    try {
        if constexpr (std::is_void_v<T>)
            callWithResult<S>(convert, finished);
        else
            promise.addResult(callWithResult<S>(convert, finished));
    } catch (...) {
        fail(promise, std::current_exception());
        return;
    }
    promise.finish();
}

// Ends `promise` as `finished` ended, with the same result.
template <typename T> void settle(QPromise<T>& promise, const QFuture<T>& finished)
{
    if constexpr (std::is_void_v<T>)
        settle(promise, finished, [] {});
    else
        settle(promise, finished, [](const T& value) { return value; });
}

// The continuations of one future on one context, written as with QFuture's own: each step hands on a future of
// its own (fulfilled by a promise), which the next step follows. A step whose context is gone leaves its future
// cancelled.
template <typename T> class Continuation {
public:
    Continuation(QObject* context, QFuture<T> future)
        : m_context(context)
        , m_future(std::move(future))
    {}

    // Runs `handler` with the result (or with nothing for a future without one) when the future has one; a failure
    // or a cancellation passes on, and so does a future that finished without its result, as a cancellation. A handler
    // that takes the future itself runs whatever the outcome. A handler that returns a future hands on that future's
    // outcome once it has finished.
    template <typename F> auto then(F handler)
    {
        using namespace continuation_detail;
        constexpr bool takesFuture = takesFinishedFuture<T, F>();
        using Result = std::remove_cvref_t<
            typename std::conditional_t<takesFuture, std::invoke_result<F&, QFuture<T>>, HandlerResult<T, F>>::type>;
        using Value = typename ValueOf<Result>::Type;
        QObject* context = m_context;
        return step<Value>([context, handler = std::move(handler)](const std::shared_ptr<QPromise<Value>>& promise,
                                                                   const QFuture<T>& finished) mutable {
            if constexpr (takesFuture) {
                fulfil<Result>(promise, context, [&] { return handler(finished); });
            } else {
                if (std::exception_ptr error = failureOf(finished))
                    fail(*promise, error);
                else if (endedWithoutResult(finished))
                    cancel(*promise);
                else
                    fulfil<Result>(promise, context, [&] { return callWithResult<T>(handler, finished); });
            }
        });
    }

    // Runs `handler` when the future failed: with the exception, when the handler takes one and the exception is of
    // its type, else with nothing. It returns the result in place of the lost one, or throws. A result, a
    // cancellation or an exception of another type passes on.
    template <typename F> Continuation<T> onFailed(F handler)
    {
        using namespace continuation_detail;
        return step<T>([handler = std::move(handler)](const std::shared_ptr<QPromise<T>>& promise,
                                                      const QFuture<T>& finished) mutable {
            const std::exception_ptr error = failureOf(finished);
            if (!error) {
                settle(*promise, finished);
                return;
            }
            try {
                if constexpr (std::is_invocable_v<F&>) {
                    try {
                        std::rethrow_exception(error);
                    } catch (...) {
                        complete(*promise, [&] { return handler(); });
                    }
                } else {
                    try {
                        std::rethrow_exception(error);
                    } catch (const typename FirstArgument<F>::Type& caught) {
                        complete(*promise, [&] { return handler(caught); });
                    }
                }
            } catch (...) {
                fail(*promise, std::current_exception());
            }
        });
    }

    // Runs `handler` when the future was cancelled without an exception; it returns the result in its place. A
    // result or a failure passes on.
    template <typename F> Continuation<T> onCanceled(F handler)
    {
        using namespace continuation_detail;
        return step<T>([handler = std::move(handler)](const std::shared_ptr<QPromise<T>>& promise,
                                                      const QFuture<T>& finished) mutable {
            if (failureOf(finished) || !endedWithoutResult(finished)) {
                settle(*promise, finished);
                return;
            }
            try {
                complete(*promise, [&] { return handler(); });
            } catch (...) {
                fail(*promise, std::current_exception());
            }
        });
    }

    QFuture<T> future() const { return m_future; }
    operator QFuture<T>() const { return m_future; }

private:
    // The next step: a promise of its own, which `deliver(promise, finished)` ends once this step's future has
    // finished.
    template <typename V, typename Deliver> Continuation<V> step(Deliver deliver)
    {
        auto promise = std::make_shared<QPromise<V>>();
        promise->start();
        QFuture<V> next = promise->future();
        whenFinished(m_future, m_context, [promise, deliver = std::move(deliver)](const QFuture<T>& finished) mutable {
            deliver(promise, finished);
        });
        return Continuation<V>(m_context, next);
    }

    // Adds what `call` returns to `promise` and finishes it; `call` may throw.
    template <typename V, typename Call> static void complete(QPromise<V>& promise, Call call)
    {
        if constexpr (std::is_void_v<V>) {
            call();
        } else {
            promise.addResult(call());
        }
        promise.finish();
    }

    // Ends `promise` with what `call` returns, or, when it returns a future, with that future's outcome.
    template <typename Result, typename V, typename Call>
    static void fulfil(const std::shared_ptr<QPromise<V>>& promise, QObject* context, Call call)
    {
        using namespace continuation_detail;
        try {
            if constexpr (IsFuture<Result>::value) {
                const QFuture<V> inner = call();
                whenFinished(inner, context, [promise](const QFuture<V>& finished) { settle(*promise, finished); });
            } else {
                complete(*promise, call);
            }
        } catch (...) {
            fail(*promise, std::current_exception());
        }
    }

    QObject* m_context;
    QFuture<T> m_future;
};

// The continuations of `future`, delivered on `context`'s thread (see Continuation).
template <typename T> Continuation<T> continueOn(QObject* context, QFuture<T> future)
{
    return Continuation<T>(context, std::move(future));
}

// A future that finishes once every one of `futures` has finished, whatever each outcome; never fails. It ends
// cancelled when `context` is gone first.
template <typename T> QFuture<void> whenAllFinished(QObject* context, const QList<QFuture<T>>& futures)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> all = promise->future();
    if (futures.isEmpty()) {
        promise->finish();
        return all;
    }
    auto waiting = std::make_shared<qsizetype>(futures.size());
    for (const QFuture<T>& future : futures) {
        whenFinished(future, context, [promise, waiting](const QFuture<T>&) {
            if (--*waiting == 0)
                promise->finish();
        });
    }
    return all;
}

} // namespace vectorvault
