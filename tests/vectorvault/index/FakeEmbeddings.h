#pragma once

#include "vectorvault/EmbeddingsProtocol.h"
#include "vectorvault/TokenizerProtocol.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QRandomGenerator>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>
#include <utility>

// An embedding provider for the index's tests: a fixed vector per text, answered on a worker thread (or held back
// until released), failing on demand, and counting what it was asked.
class FakeEmbeddings final : public vectorvault::EmbeddingsProtocol {
public:
    explicit FakeEmbeddings(qsizetype dimension)
        : m_dimension(dimension)
    {}

    std::shared_ptr<const vectorvault::TokenizerProtocol> tokenizer() const override { return {}; }
    std::any model() const override { return {}; }

    QFuture<std::optional<vectorvault::Embedding>> encode(const QString& text) override
    {
        QMutexLocker locker(&m_mutex);
        m_asked.append(text);
        std::optional<vectorvault::Embedding> answer = answerFor(text);
        if (m_holding) {
            auto promise = std::make_shared<QPromise<std::optional<vectorvault::Embedding>>>();
            promise->start();
            m_held.append({promise, answer});
            return promise->future();
        }
        return QtConcurrent::run([answer] { return answer; });
    }

    // The vector this provider gives for a text.
    vectorvault::Embedding vectorFor(const QString& text) const
    {
        QRandomGenerator random(qHash(text));
        vectorvault::Embedding vector(m_dimension);
        for (float& v : vector)
            v = float(random.generateDouble() * 2 - 1);
        return vector;
    }

    void setVector(const QString& text, const vectorvault::Embedding& vector)
    {
        QMutexLocker locker(&m_mutex);
        m_fixed.insert(text, vector);
    }
    void setFailing(bool failing) { m_failing = failing; }
    void setDimension(qsizetype dimension) { m_dimension = dimension; }
    void setHolding(bool holding)
    {
        QMutexLocker locker(&m_mutex);
        m_holding = holding;
    }
    // Answers every held request, in order. A continuation may run at once and ask again, so the answers go out
    // with the lock released.
    void releaseHeld()
    {
        QMutexLocker locker(&m_mutex);
        const auto held = std::exchange(m_held, {});
        locker.unlock();
        for (const auto& [promise, answer] : held) {
            promise->addResult(answer);
            promise->finish();
        }
    }
    QStringList asked() const
    {
        QMutexLocker locker(&m_mutex);
        return m_asked;
    }
    void forgetAsked()
    {
        QMutexLocker locker(&m_mutex);
        m_asked.clear();
    }

private:
    std::optional<vectorvault::Embedding> answerFor(const QString& text) const
    {
        if (m_failing)
            return std::nullopt;
        return m_fixed.contains(text) ? m_fixed.value(text) : vectorFor(text);
    }

    mutable QMutex m_mutex;
    std::atomic<qsizetype> m_dimension;
    std::atomic<bool> m_failing = false;
    bool m_holding = false;
    QHash<QString, vectorvault::Embedding> m_fixed;
    QStringList m_asked;
    QList<std::pair<std::shared_ptr<QPromise<std::optional<vectorvault::Embedding>>>,
                    std::optional<vectorvault::Embedding>>>
        m_held;
};
