#pragma once

#include <QProcess>
#include <QStringList>

namespace quillwork::testing {

// One of the text target programs (qt_text_target, gtk_text_target) as a separate process: started, waited for
// until its field has the focus, read back through what it prints, and stopped at the end.
class TargetProgram final {
public:
    static QString qtProgram();
    // Empty when the build had no GTK 3.
    static QString gtkProgram();
    static QString silentSelectionOwner();
    static QString partialClipboardOwner();

    // extraEnvironment: "NAME=value" entries added to this process's environment for the program.
    TargetProgram(const QString& program, const QStringList& arguments, const QStringList& extraEnvironment = {});
    ~TargetProgram();
    TargetProgram(const TargetProgram&) = delete;
    TargetProgram& operator=(const TargetProgram&) = delete;

    // True once the program's window is active and its field (or button) has the focus.
    bool waitUntilReady();
    // The field's last text as the program printed it; empty before any change.
    QString lastText();
    // Every text the field went through, in order.
    QStringList texts();

private:
    void readOutput();

    QProcess m_process;
    QString m_output;
};

} // namespace quillwork::testing
