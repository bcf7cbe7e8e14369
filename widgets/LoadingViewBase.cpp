#include "widgets/LoadingViewBase.h"

#include "widgets/InfoView.h"
#include "widgets/Spinner.h"

#include <QVBoxLayout>

namespace quillwork {

LoadingViewBase::LoadingViewBase(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_pause.setSingleShot(true);
    m_pause.setInterval(pauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LoadingViewBase::endPause);
    display(new Spinner(10, this), State::loading);
}

LoadingViewBase::~LoadingViewBase() = default;

void LoadingViewBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_current = std::make_shared<Appearance>();
    startOperation(m_current);
    m_pause.start();
}

void LoadingViewBase::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_current && !m_current->pauseEnded) {
        m_pause.stop();
        m_current->cancelled = true;
        m_state = State::failed;
        Q_EMIT stateChanged(m_state);
        // The box is made once control is back in the event loop: this hide may come from the window's destructor,
        // where a new child would crash; a view destroyed meanwhile drops the call.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_state == State::failed && !m_current)
                    showFailed(tr("The operation was cancelled."));
            },
            Qt::QueuedConnection);
    }
    m_current.reset();
}

void LoadingViewBase::endPause()
{
    if (!m_current) {
        return;
    }
    m_current->pauseEnded = true;
    display(new Spinner(10, this), State::loading);
    if (m_current->result) {
        std::exchange(m_current->result, {})();
    }
}

void LoadingViewBase::deliver(const std::shared_ptr<Appearance>& appearance, std::function<void()> showResult)
{
    if (appearance->cancelled) {
        return;
    }
    if (appearance->pauseEnded) {
        showResult();
    } else {
        appearance->result = std::move(showResult);
    }
}

void LoadingViewBase::showLoaded(QWidget* content)
{
    display(content, State::loaded);
}

void LoadingViewBase::showFailed(const QString& description)
{
    display(new InfoView(tr("Failed with error"), description, InfoLevels::error, this), State::failed);
}

void LoadingViewBase::display(QWidget* widget, State state)
{
    if (m_shown) {
        m_shown->deleteLater();
        m_layout->removeWidget(m_shown);
    }
    m_shown = widget;
    m_layout->addWidget(widget, 0, state == State::loading ? Qt::AlignCenter : Qt::Alignment());
    widget->show();
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace quillwork
