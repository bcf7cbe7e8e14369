#pragma once

#include <QMimeData>

#include <functional>

namespace quillwork {

// A text on the clipboard that tells when another application fetched it: the paste has then reached its
// target, and the clipboard can be given back.
class WatchedTextMimeData final : public QMimeData {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedTextMimeData)

public:
    WatchedTextMimeData(const QString& text, std::function<void()> onTextFetched);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::function<void()> m_onTextFetched;
};

} // namespace quillwork
