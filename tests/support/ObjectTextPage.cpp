#include "tests/support/ObjectTextPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>

namespace quillwork::testing {

ObjectTextPage::ObjectTextPage(const QString& markedText, int selectionStart, int selectionEnd, QWidget* parent)
    : QWidget(parent)
    , m_selectionStart(selectionStart)
    , m_selectionEnd(selectionEnd)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    static const QRegularExpression object(QStringLiteral("\\{([^}]*)\\}"));
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : object.globalMatch(markedText)) {
        m_text += markedText.mid(from, match.capturedStart() - from);
        if (!match.captured(1).isEmpty()) {
            auto* label = new QLabel(match.captured(1), this);
            layout->addWidget(label);
            m_objects.insert(int(m_text.size()), label);
        }
        m_text += QChar::ObjectReplacementCharacter;
        from = match.capturedEnd();
    }
    m_text += markedText.mid(from);
    m_selectionEnd = std::min(m_selectionEnd, int(m_text.size()));
}

} // namespace quillwork::testing
