#pragma once

#include "services/platform/SelectedTextBackend.h"
#include "services/platform/linux/AtspiFocus.h"

#include <QThreadPool>

#include <memory>
#include <string>
#include <unordered_set>

namespace quillwork {

// The selection of another application through AT-SPI, the desktop's accessibility bus. Every AT-SPI call runs on
// one thread of its own: the calls are synchronous D-Bus round trips, libatspi is not made for several threads, and
// a call that reached one of our own windows from the main thread would wait for that same thread.
class AtspiSelectedTextBackend final : public SelectedTextBackend {
public:
    // A look-up that has not found a selection in this time counts as finding none: long enough for a busy
    // application on a loaded machine, and for one asked for the first time to show its selection.
    static constexpr int lookUpBoundMs = 1000;

    AtspiSelectedTextBackend();
    ~AtspiSelectedTextBackend() override;
    AtspiSelectedTextBackend(const AtspiSelectedTextBackend&) = delete;
    AtspiSelectedTextBackend& operator=(const AtspiSelectedTextBackend&) = delete;

    // The focused text of the active window and what it holds, also when there is no selection to clean. With a
    // process id, only that process's application is asked: the others may answer slowly or not at all. An
    // application asked for the first time may still be gathering what it shows and say that nothing is selected:
    // it is asked again until its selection shows or the look-up's bound is over.
    QFuture<AtspiFocus> readFocus(quint32 process = 0);
    QFuture<SelectionRead> readSelection() override;
    QFuture<WriteResult> replaceSelection(const TextSelection& selection, const QString& replacement) override;

private:
    // Shared with the elements handed out, which give their AT-SPI objects back on this thread.
    std::shared_ptr<QThreadPool> m_thread;
    // The bus names of the applications asked before; used on the AT-SPI thread only.
    std::unordered_set<std::string> m_askedApplications;
};

} // namespace quillwork
