// Which combinations a global shortcut may take: only those that applications leave to the desktop.
#include "app/ShortcutRule.h"

#include <QTest>

using namespace quillwork;

Q_DECLARE_METATYPE(std::optional<quillwork::ShortcutRefusal>)

class TestShortcutRule final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyCombinationsLeftToTheDesktopAreTaken_data()
    {
        using Refusal = std::optional<ShortcutRefusal>;
        const Refusal taken;
        const Refusal ordinary = ShortcutRefusal::ordinaryKey;
        const Refusal command = ShortcutRefusal::commandKey;
        QTest::addColumn<QKeyCombination>("combination");
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("Ctrl+A") << (Qt::CTRL | Qt::Key_A) << ordinary;
        QTest::newRow("Ctrl+C") << (Qt::CTRL | Qt::Key_C) << ordinary;
        QTest::newRow("Shift+Q") << (Qt::SHIFT | Qt::Key_Q) << ordinary;
        QTest::newRow("a plain key") << QKeyCombination(Qt::Key_Q) << ordinary;
        QTest::newRow("Alt+Q") << (Qt::ALT | Qt::Key_Q) << ordinary;
        QTest::newRow("Ctrl+Shift+T") << (Qt::CTRL | Qt::SHIFT | Qt::Key_T) << ordinary;
        QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape) << ordinary;
        QTest::newRow("Alt+F4") << (Qt::ALT | Qt::Key_F4) << Refusal(ShortcutRefusal::closesWindow);
        QTest::newRow("Super+Alt+Y") << (Qt::META | Qt::ALT | Qt::Key_Y) << taken;
        QTest::newRow("Ctrl+Alt+Y") << (Qt::CTRL | Qt::ALT | Qt::Key_Y) << taken;
        QTest::newRow("Super+Y") << (Qt::META | Qt::Key_Y) << taken;
        QTest::newRow("F1") << QKeyCombination(Qt::Key_F1) << command;
        QTest::newRow("F5") << QKeyCombination(Qt::Key_F5) << command;
        QTest::newRow("F11") << QKeyCombination(Qt::Key_F11) << command;
        QTest::newRow("F12") << QKeyCombination(Qt::Key_F12) << command;
        QTest::newRow("Shift+F5") << (Qt::SHIFT | Qt::Key_F5) << command;
        QTest::newRow("Shift+F10") << (Qt::SHIFT | Qt::Key_F10) << command;
        QTest::newRow("Ctrl+F4") << (Qt::CTRL | Qt::Key_F4) << command;
        QTest::newRow("Ctrl+F5") << (Qt::CTRL | Qt::Key_F5) << command;
        QTest::newRow("Ctrl+Shift+F5") << (Qt::CTRL | Qt::SHIFT | Qt::Key_F5) << command;
        QTest::newRow("Alt+F2") << (Qt::ALT | Qt::Key_F2) << command;
        QTest::newRow("Ctrl+Alt+F4") << (Qt::CTRL | Qt::ALT | Qt::Key_F4) << taken;
        QTest::newRow("Ctrl+Alt+F5") << (Qt::CTRL | Qt::ALT | Qt::Key_F5) << taken;
        QTest::newRow("Super+F5") << (Qt::META | Qt::Key_F5) << taken;
        QTest::newRow("F13") << QKeyCombination(Qt::Key_F13) << taken;
        QTest::newRow("F35") << QKeyCombination(Qt::Key_F35) << taken;
        QTest::newRow("another shortcut's")
            << (Qt::META | Qt::ALT | Qt::Key_M) << Refusal(ShortcutRefusal::heldByAnother);
        QTest::newRow("another shortcut's, with the keypad")
            << QKeyCombination(Qt::MetaModifier | Qt::AltModifier | Qt::KeypadModifier, Qt::Key_M)
            << Refusal(ShortcutRefusal::heldByAnother);
    }

    void onlyCombinationsLeftToTheDesktopAreTaken()
    {
        QFETCH(QKeyCombination, combination);
        QFETCH(std::optional<ShortcutRefusal>, refusal);
        const QList<QKeyCombination> others{Qt::META | Qt::ALT | Qt::Key_M, Qt::META | Qt::ALT | Qt::Key_R};
        QCOMPARE(shortcutRefusal(combination, others), refusal);
    }
};

QTEST_APPLESS_MAIN(TestShortcutRule)
#include "tst_shortcut_rule.moc"
