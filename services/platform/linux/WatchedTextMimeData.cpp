#include "services/platform/linux/WatchedTextMimeData.h"

namespace quillwork {

WatchedTextMimeData::WatchedTextMimeData(const QString& text, std::function<void()> onTextFetched)
    : m_onTextFetched(std::move(onTextFetched))
{
    setText(text);
}

QVariant WatchedTextMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    const QVariant data = QMimeData::retrieveData(mimeType, type);
    if (mimeType.startsWith(QLatin1String("text/plain")) && data.isValid() && m_onTextFetched) {
        m_onTextFetched();
    }
    return data;
}

} // namespace quillwork
