// A one-line field of a real window, reached by the keyboard, as a screen reader hears it from the accessibility bus
// (another process listening, as a reader does): the field's focus comes before its caret and selection, so the
// reader announces the field rather than moving there without a word.
#include "base/WindowId.h"
#include "services/platform/NullNotificationCenter.h"
#include "tests/support/BackendTestCase.h"
#include "tests/support/WiredProgram.h"
#include "vectorvault/VectorvaultLog.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillwork;
using namespace std::chrono_literals;

namespace {

// One event as the probe heard it: its type, its first detail and the name of its object.
struct HeardEvent {
    QString type;
    int detail = 0;
    QString name;

    bool isFocus() const
    {
        return type == QLatin1String("focus:") ||
               (type == QLatin1String("object:state-changed:focused") && detail == 1);
    }
    bool isText() const
    {
        return type == QLatin1String("object:text-caret-moved") ||
               type == QLatin1String("object:text-selection-changed");
    }
};

// The probe listening to this process's focus events on the accessibility bus.
class FocusEventsProbe {
public:
    FocusEventsProbe()
    {
        m_process.start(QStringLiteral(FOCUS_EVENTS_PROBE), {QString::number(QCoreApplication::applicationPid())});
    }
    ~FocusEventsProbe()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    FocusEventsProbe(const FocusEventsProbe&) = delete;
    FocusEventsProbe& operator=(const FocusEventsProbe&) = delete;

    bool listening()
    {
        read();
        return m_listening;
    }

    // The events heard since the probe listened.
    const QList<HeardEvent>& events()
    {
        read();
        return m_events;
    }

private:
    void read()
    {
        m_pending += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_pending.left(end));
            m_pending.remove(0, end + 1);
            if (line == QLatin1String("listening")) {
                m_listening = true;
                continue;
            }
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() == 3) {
                m_events.append({fields[0], fields[1].toInt(), fields[2]});
            }
        }
    }

    QProcess m_process;
    QByteArray m_pending;
    bool m_listening = false;
    QList<HeardEvent> m_events;
};

// The tab stop from which `key` (Tab or Backtab) reaches `field`.
QWidget* stopReaching(QLineEdit* field, Qt::Key key)
{
    QWidget* stop = field;
    do {
        stop = key == Qt::Key_Tab ? stop->previousInFocusChain() : stop->nextInFocusChain();
    } while (stop != field &&
             !(stop->isVisible() && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus) && !stop->focusProxy()));
    return stop;
}

QString describe(const QList<HeardEvent>& events)
{
    QStringList lines;
    for (const HeardEvent& event : events) {
        lines.append(QStringLiteral("%1 %2 \"%3\"").arg(event.type).arg(event.detail).arg(event.name));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_FieldFocusOrder final : public QObject, private testing::BackendTestCase {
    Q_OBJECT

private:
    struct Program : testing::WiredProgram {
        explicit Program(tst_FieldFocusOrder& test)
            : WiredProgram({.endpoints = test.backendEndpoints(10s),
                            .memoryFolder = test.m_data->path(),
                            .recordingsFolder = test.m_data->filePath(QStringLiteral("rec")),
                            .notificationCenter = &test.m_center})
        {
            program.start();
            memory.loadAtLaunch();
        }
    };

    NullNotificationCenter m_center;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Program> m_program;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startBackend());
        QAccessible::setActive(true);
    }

    void init()
    {
        vectorvault::setLogSink([](const QString&) {});
        beginBackendTest();
        m_data = std::make_unique<QTemporaryDir>();
        m_program = std::make_unique<Program>(*this);
    }

    void cleanup()
    {
        m_program.reset();
        m_data.reset();
        endBackendTest();
        vectorvault::setLogSink({});
    }

    void aFieldTakingTheFocusAnnouncesItFirst_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("memorize window's web address, by Tab")
            << QString(WindowId::content) << QStringLiteral("urlField") << Qt::Key_Tab;
        QTest::newRow("memorize window's web address, by Shift+Tab")
            << QString(WindowId::content) << QStringLiteral("urlField") << Qt::Key_Backtab;
        QTest::newRow("manager's search") << QString(WindowId::manager) << QStringLiteral("searchField") << Qt::Key_Tab;
    }
    void aFieldTakingTheFocusAnnouncesItFirst()
    {
        QFETCH(QString, id);
        QFETCH(QString, field);
        QFETCH(Qt::Key, key);
        m_program->program.windows().openWindow(id);
        QWidget* window = m_program->program.windows().window(id);
        QVERIFY(window && QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 30000);
        QLineEdit* target = nullptr;
        QTRY_VERIFY((target = window->findChild<QLineEdit*>(field)) && target->isVisible());
        QWidget* stop = stopReaching(target, key);
        QVERIFY(stop != target);

        FocusEventsProbe probe;
        QTRY_VERIFY_WITH_TIMEOUT(probe.listening(), 30000);
        // The program hears of the probe's listeners a moment later, in the order the probe registered them: once
        // it sends a focus event, the last registered, it sends them all.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                stop->clearFocus();
                stop->setFocus(Qt::OtherFocusReason);
                const QList<HeardEvent>& events = probe.events();
                return std::any_of(events.begin(), events.end(),
                                   [](const HeardEvent& event) { return event.type == QLatin1String("focus:"); });
            }(),
            30000);
        const qsizetype heardBefore = probe.events().size();

        QTest::keyClick(stop, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const QString name = target->accessibleName();
        const auto firstIndex = [&](auto matches) {
            const QList<HeardEvent>& events = probe.events();
            for (qsizetype i = heardBefore; i < events.size(); ++i) {
                if (events[i].name == name && matches(events[i])) {
                    return i;
                }
            }
            return qsizetype(-1);
        };
        const auto focus = [&] { return firstIndex([](const HeardEvent& event) { return event.isFocus(); }); };
        const auto text = [&] { return firstIndex([](const HeardEvent& event) { return event.isText(); }); };
        QTRY_VERIFY2_WITH_TIMEOUT(focus() >= 0 && text() >= 0, qPrintable(describe(probe.events())), 30000);
        QVERIFY2(focus() < text(), qPrintable(describe(probe.events().mid(heardBefore))));
    }
};

int main(int argc, char* argv[])
{
    // The windows are on the accessibility bus whatever the desktop's switch said when the test started.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication application(argc, argv);
    tst_FieldFocusOrder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_field_focus_order.moc"
