#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace quillwork {

// SIGTERM and SIGINT end the program as its Quit item does, through the event loop: the texts being memorized are
// stored first, then every window closes and every object goes in order (a recording is deleted). A signal handler
// may do almost nothing, so it only writes the signal's number to a socket that the event loop watches. One per
// process.
class QuitOnSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuitOnSignals)

public:
    // `quit` runs on the main thread for each signal; by default QCoreApplication::quit.
    explicit QuitOnSignals(std::function<void()> quit = {}, QObject* parent = nullptr);
    // Gives the signals their default handling back.
    ~QuitOnSignals() override;

private:
    void readSignals();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace quillwork
