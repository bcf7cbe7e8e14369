#include "qa/RecentLabel.h"

#include <QTextBoundaryFinder>

namespace quillwork {

QString recentLabel(const QString& question)
{
    const QString trimmed = question.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype count = 0;
    qsizetype cut = 0;
    // Counting stops past the limit, so a huge question costs no more than a short one.
    while (graphemes.toNextBoundary() != -1) {
        ++count;
        if (count == recentLabelLength - 1) {
            cut = graphemes.position();
        } else if (count > recentLabelLength) {
            return trimmed.left(cut) + QChar(0x2026);
        }
    }
    return trimmed;
}

} // namespace quillwork
