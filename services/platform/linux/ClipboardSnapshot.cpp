#include "services/platform/linux/ClipboardSnapshot.h"

#include <QMimeData>

#include <algorithm>
#include <array>

namespace quillwork {

namespace {

const QByteArray utf8Text = QByteArrayLiteral("UTF8_STRING");
const QByteArray latin1Text = QByteArrayLiteral("STRING");
// Qt offers UTF8_STRING, STRING and TEXT for its "text/plain" format.
const QString plainText = QStringLiteral("text/plain");

// Targets that ask the owner to do something, or describe the others, rather than hold data.
constexpr std::array protocolTargets{"TARGETS",       "MULTIPLE",         "TIMESTAMP",        "SAVE_TARGETS",
                                     "DELETE",        "INSERT_SELECTION", "INSERT_PROPERTY",  "TEXT",
                                     "COMPOUND_TEXT", "_QT_SELECTION",    "CLIPBOARD_MANAGER"};

int readingRank(const QByteArray& target)
{
    if (target == utf8Text || target == latin1Text) {
        return 0;
    }
    if (target.startsWith("text/")) {
        return 1;
    }
    if (target.startsWith("image/")) {
        return 3;
    }
    return 2;
}

} // namespace

QList<QByteArray> ClipboardSnapshot::targetsToKeep(const QList<QByteArray>& offered)
{
    const bool hasUtf8 = offered.contains(utf8Text);
    QList<QByteArray> kept;
    for (const QByteArray& target : offered) {
        const bool isProtocol = std::any_of(protocolTargets.begin(), protocolTargets.end(),
                                            [&target](const char* name) { return target == name; });
        // The UTF-8 text stands for the Latin-1 one and for a bare "text/plain", which Qt derives from it.
        const bool coveredByUtf8 = hasUtf8 && (target == latin1Text || target == "text/plain");
        if (target.isEmpty() || isProtocol || coveredByUtf8 || kept.contains(target)) {
            continue;
        }
        kept.append(target);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const QByteArray& a, const QByteArray& b) { return readingRank(a) < readingRank(b); });
    return kept;
}

void ClipboardSnapshot::keep(const QByteArray& target, const QByteArray& data)
{
    if (data.isEmpty()) {
        return;
    }
    if (target == utf8Text) {
        m_formats.append({plainText, data});
    } else if (target == latin1Text) {
        m_formats.append({plainText, QString::fromLatin1(data).toUtf8()});
    } else {
        m_formats.append({QString::fromLatin1(target), data});
    }
}

void ClipboardSnapshot::leaveOut(const QByteArray& target)
{
    m_leftOut.append(QString::fromLatin1(target));
}

bool ClipboardSnapshot::hasImage() const
{
    return std::any_of(m_formats.begin(), m_formats.end(),
                       [](const auto& format) { return format.first.startsWith(QLatin1String("image/")); });
}

qsizetype ClipboardSnapshot::size() const
{
    qsizetype total = 0;
    for (const auto& format : m_formats) {
        total += format.second.size();
    }
    return total;
}

std::unique_ptr<QMimeData> ClipboardSnapshot::toMimeData() const
{
    auto mimeData = std::make_unique<QMimeData>();
    for (const auto& [format, data] : m_formats) {
        mimeData->setData(format, data);
    }
    return mimeData;
}

} // namespace quillwork
