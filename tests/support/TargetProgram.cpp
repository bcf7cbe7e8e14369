#include "tests/support/TargetProgram.h"

#include <QDeadlineTimer>

namespace quillwork::testing {

namespace {
const QString readyLine = QStringLiteral("ready\n");
const QString textPrefix = QStringLiteral("text: ");
} // namespace

QString TargetProgram::qtProgram()
{
    return QStringLiteral(QT_TEXT_TARGET);
}

QString TargetProgram::silentSelectionOwner()
{
    return QStringLiteral(SILENT_SELECTION_OWNER);
}

QString TargetProgram::partialClipboardOwner()
{
    return QStringLiteral(PARTIAL_CLIPBOARD_OWNER);
}

QString TargetProgram::gtkProgram()
{
#ifdef GTK_TEXT_TARGET
    return QStringLiteral(GTK_TEXT_TARGET);
#else
    return {};
#endif
}

TargetProgram::TargetProgram(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment)
{
    m_process.setEnvironment(QProcess::systemEnvironment() + extraEnvironment);
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
}

TargetProgram::~TargetProgram()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool TargetProgram::waitUntilReady()
{
    const QDeadlineTimer deadline(60000);
    while (!m_output.contains(readyLine) && !deadline.hasExpired()) {
        m_process.waitForReadyRead(100);
        readOutput();
    }
    return m_output.contains(readyLine);
}

QString TargetProgram::lastText()
{
    const QStringList all = texts();
    return all.isEmpty() ? QString() : all.last();
}

QStringList TargetProgram::texts()
{
    readOutput();
    QStringList result;
    for (const QString& line : m_output.split(QLatin1Char('\n'))) {
        if (line.startsWith(textPrefix)) {
            result.append(line.mid(textPrefix.size()));
        }
    }
    return result;
}

void TargetProgram::readOutput()
{
    m_output += QString::fromUtf8(m_process.readAllStandardOutput());
}

} // namespace quillwork::testing
