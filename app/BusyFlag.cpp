#include "app/BusyFlag.h"

namespace quillwork {

BusyFlag::BusyFlag(QObject* parent)
    : QObject(parent)
{}

bool BusyFlag::isLoading() const
{
    return m_isLoading;
}

void BusyFlag::setLoading(bool loading)
{
    QMetaObject::invokeMethod(
        this,
        [this, loading] {
            m_isLoading = loading;
            Q_EMIT changed(loading);
        },
        Qt::QueuedConnection);
}

} // namespace quillwork
