#pragma once

#include "vectorvault/Continuation.h"

#include <QFuture>
#include <QPromise>

#include <utility>
#include <vector>

namespace vectorvault {

// One result still to come, with a future of its own for each caller that waits for it. A QFuture runs only the
// last continuation attached to it and cancels the ones before: a future handed to several callers would leave all
// but one of them without their result.
template <typename T> class SharedResult {
public:
    // A future that ends as the next `settle` says.
    QFuture<T> follow()
    {
        QPromise<T>& follower = m_followers.emplace_back();
        follower.start();
        return follower.future();
    }

    bool hasFollowers() const { return !m_followers.empty(); }

    // Ends every follower's future as `finished` ended: with what `convert` makes of its result (or throws), with
    // its exception, or cancelled. `finished` must have finished.
    template <typename Source, typename Convert> void settle(QFuture<Source> finished, Convert convert)
    {
        std::vector<QPromise<T>> followers = std::exchange(m_followers, {});
        // Converted once, then handed to every follower.
        QPromise<T> outcome;
        outcome.start();
        vectorvault::settle(outcome, finished, std::move(convert));
        for (QPromise<T>& follower : followers)
            vectorvault::settle(follower, outcome.future());
    }

private:
    std::vector<QPromise<T>> m_followers;
};

} // namespace vectorvault
