#pragma once

#include "services/platform/SelectedTextBackend.h"
#include "services/platform/linux/AtspiFocus.h"

#include <QThreadPool>

#include <memory>

namespace quillwork {

// The selection of another application through AT-SPI, the desktop's accessibility bus. Every AT-SPI call runs on
// one thread of its own: the calls are synchronous D-Bus round trips, libatspi is not made for several threads, and
// a call that reached one of our own windows from the main thread would wait for that same thread.
class AtspiSelectedTextBackend final : public SelectedTextBackend {
public:
    AtspiSelectedTextBackend();
    ~AtspiSelectedTextBackend() override;
    AtspiSelectedTextBackend(const AtspiSelectedTextBackend&) = delete;
    AtspiSelectedTextBackend& operator=(const AtspiSelectedTextBackend&) = delete;

    // The focused text of the active window and what it holds, also when there is no selection to clean. With a
    // process id, only that process's application is asked: the others may answer slowly or not at all.
    QFuture<AtspiFocus> readFocus(quint32 process = 0);
    QFuture<std::optional<TextSelection>> readSelection() override;
    QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) override;

private:
    // Shared with the elements handed out, which give their AT-SPI objects back on this thread.
    std::shared_ptr<QThreadPool> m_thread;
};

} // namespace quillwork
