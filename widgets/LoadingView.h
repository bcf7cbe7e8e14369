#pragma once

#include "vectorvault/Continuation.h"
#include "widgets/LoadingViewBase.h"

#include <QFuture>

#include <exception>
#include <functional>

namespace quillwork {

// Runs an operation each time it comes on screen and shows what its owner builds from the result (see
// LoadingViewBase for the timing). The operation fails by an exception derived from std::exception (QException
// included); its description is shown in the error box.
template <typename T> class LoadingView final : public LoadingViewBase {
public:
    using Operation = std::function<QFuture<T>()>;
    using Content = std::function<QWidget*(const T& value)>;

    LoadingView(Operation operation, Content content, QWidget* parent = nullptr)
        : LoadingViewBase(parent)
        , m_operation(std::move(operation))
        , m_content(std::move(content))
    {}

private:
    void startOperation(const std::shared_ptr<Appearance>& appearance) override
    {
        vectorvault::continueOn(this, m_operation())
            .then([this, appearance](const T& value) {
                deliver(appearance, [this, value] { showLoaded(m_content(value)); });
            })
            .onFailed([this, appearance](const std::exception& error) {
                const QString description = QString::fromUtf8(error.what());
                deliver(appearance, [this, description] { showFailed(description); });
            })
            .onCanceled([this, appearance] {
                deliver(appearance, [this] { showFailed(tr("The operation was cancelled.")); });
            });
    }

    Operation m_operation;
    Content m_content;
};

} // namespace quillwork
