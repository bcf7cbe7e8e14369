#pragma once

#include "vectorvault/Continuation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace vectorvault {

// A callback that a long road holds for its caller, such as a progress report, tied to a context object as a
// continuation is: each call reaches the context on the context's thread (by the continuation road's thread rule),
// and none reaches it once it is gone. One made without a context calls nothing. A call made on another thread
// than the context's needs the context alive while it is made; it is delivered later, on the context's thread.
template <typename... Args> class ContextCallback final {
public:
    ContextCallback() = default;
    template <typename Call>
    ContextCallback(QObject* context, Call call)
        : m_context(context)
        , m_call(std::move(call))
    {}

    // Whether the context is still there to be called.
    bool reachesContext() const { return !m_context.isNull(); }

    void operator()(Args... args) const
    {
        if (!reachesContext())
            return;
        continuation_detail::onContextThread(m_context.data(), [call = m_call, args...] { call(args...); });
    }

private:
    QPointer<QObject> m_context;
    std::function<void(Args...)> m_call;
};

} // namespace vectorvault
